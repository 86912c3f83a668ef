#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tone/tuning.h"

// The timeline of a text as Go! plays it: a sounding character holds its 100 ms tone, a
// silent one one 50 ms step. Each step goes to `emit`: a frequency (below 37 Hz: silence) and a length.
void playoffline(const std::u16string& text, Mode mode,
                 const std::function<void(std::int32_t freqHz, std::int32_t durationMs)>& emit);

// The same timeline synthesised as Go! sounds it, in blocks of mono samples (-1..1) at
// `sampleRate`, ending with the last note's release. `sink` returns false to stop early;
// renderoffline then returns false.
bool renderoffline(const std::u16string& text, Mode mode, int sampleRate,
                   const std::function<bool(const float* samples, std::size_t count)>& sink);
