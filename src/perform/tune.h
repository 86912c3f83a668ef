#pragma once

#include <string>

#include "tone/services.h"
#include "tone/tuning.h"

// The one timeline from a text to timed tones, used by Go!, by the renderer and by Export:
// one step per character. A letter is a 100 ms note (a capital a rounded semitone higher),
// a space a 100 ms rest, anything else a silent 50 ms step.
Tune tunesteps(const std::u16string& text, const Tuning& tuning);

// How long a character holds the timeline.
std::int32_t stepdurationMs(char16_t ch);
