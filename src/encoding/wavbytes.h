#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Mono sound as a WAV file of 16-bit PCM, as the desktop's sound files are written: a 44-byte
// header, then the samples, little-endian.
std::string wavbytes(const std::vector<float>& samples, int samplerate);
// A sample -1..1 as 16-bit PCM, as libsndfile converts it: outside values clipped.
std::int16_t pcm16(float sample);
