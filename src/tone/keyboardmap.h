#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tuning.h"

// The letter keys as a keyboard lays them out, each with the note it plays in a tuning: what
// the keyboard map shows and says.
struct MapKey {
    char letter = 0;
    std::string name;  // the note's name and octave, sharps spelled ♯ (UTF-8): "A2", "A♯2"
    std::int32_t freqhz = 0;
};

// The three letter rows, top first.
inline constexpr std::array<std::string_view, 3> keyrows{"qwertyuiop", "asdfghjkl", "zxcvbnm"};

// The name of a MIDI note, 0..127 (60 is C4, 45 is A2).
std::string notenameof(int midinote);

// A key in `tuning`, unshifted. Its name comes from the letter's exact place in the scale, not
// from its rounded frequency.
MapKey mapkey(const Tuning& tuning, char letter);
