#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The MIDI note nearest a frequency, within 0..127 (440 Hz is note 69; 110 Hz, q, is 45).
inline int midinoteof(std::int32_t freqhz) {
    if (freqhz <= 0) return 0;
    const long note = std::lround(69.0 + 12.0 * std::log2(freqhz / 440.0));
    return static_cast<int>(std::clamp(note, 0L, 127L));
}
