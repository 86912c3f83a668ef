#pragma once

#include <chrono>
#include <string>

#include "tone/services.h"
#include "tone/tuning.h"

// The tempo in percent of the plain pace, at which a letter lasts 100 ms.
inline constexpr int plaintempo = 100;
inline constexpr int slowesttempo = 25;
inline constexpr int fastesttempo = 400;
int clamptempo(int percent);

// The one timeline from a text to timed tones, used by Go!, by the renderer and by Export:
// one step per character. A letter is a 100 ms note (a capital a rounded semitone higher),
// a space a 100 ms rest, anything else a silent 50 ms step; at another tempo every step is
// that much shorter or longer, to the microsecond. With `beats`, the steps carry the metronome's
// clicks: one every four letter steps of time from the first step on.
Tune tunesteps(const std::u16string& text, const Tuning& tuning, int tempopercent = plaintempo,
               bool beats = false);

// The metronome alone, to loop: one beat of silent letter steps, its click at the start.
Tune clicktrack(int tempopercent);

// The characters as the timeline takes them: a capital plays its letter a semitone up; a
// letter or a space takes a whole step, anything else half of one.
inline bool iscapital(char16_t ch) { return ch >= u'A' && ch <= u'Z'; }
inline char16_t lowercase(char16_t ch) { return iscapital(ch) ? char16_t(ch - u'A' + u'a') : ch; }
inline bool iswholestep(char16_t ch) { return degreeof(lowercase(ch)) >= 0 || ch == u' '; }

// How long a character holds the timeline.
std::chrono::microseconds stepduration(char16_t ch, int tempopercent = plaintempo);

// A beat of the metronome: four letter steps.
std::chrono::microseconds beatduration(int tempopercent);
