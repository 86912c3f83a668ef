#pragma once

#include <QString>

#include "audioanalysis.h"

// Reads any sound file libsndfile reads (WAV, FLAC, Ogg Vorbis, Opus, MP3) as mono samples;
// an empty capture on failure.
Capture readsoundfile(const QString& path);
