#pragma once

#include <QString>

#include "support/audioanalysis.h"

// A peer client on the same sound server, for comparison: paplay of a plain 220 Hz sine for
// `seconds` at `latencyMs`, recorded from the test sink. An empty capture when that failed.
Capture peerplay(int latencyMs, double seconds, const QString& folder);
