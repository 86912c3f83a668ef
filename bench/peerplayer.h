#pragma once

#include <QString>

#include "support/audioanalysis.h"

// A peer client on the same sound server, for comparison: a plain 220 Hz sine for `seconds`,
// played by paplay at `latency` milliseconds, or by PipeWire's own pw-cat at a node latency of
// `latency` samples, recorded from the test sink. An empty capture when that failed.
enum class Peer { Paplay, PwCat };
Capture peerplay(Peer peer, int latency, double seconds, const QString& folder);
