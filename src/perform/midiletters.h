#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tone/tuning.h"

// A MIDI note as a letter key of the current tuning: the letter whose note it is, or, when no
// letter's is, the letter whose note with Shift (a semitone up) it is.
struct LetterKey {
    char letter = 0;  // 0: no letter plays this note
    bool shift = false;
};
std::array<LetterKey, 128> letterkeys(Tuning tuning);
