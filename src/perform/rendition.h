#pragma once

#include <string>

#include "tone/sound.h"
#include "tone/tuning.h"
#include "tune.h"

// A text as it is played: what Go!, Export, Print and the score are all made from, in one
// value. The tuning holds the mode's scale and the transpose; `scale` is the mode whose scale
// that is (Word Based keeps the one before it), the key the score is spelled in.
struct Rendition {
    std::u16string text;
    Tuning tuning;
    Mode scale = Mode::Chromatic;
    int tempopercent = plaintempo;
    Sound sound;
};
