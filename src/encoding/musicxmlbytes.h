#pragma once

#include <string>

#include "tone/tuning.h"

// The instrument a score is written for: its name (the part's too) and General MIDI place.
struct ScorePart {
    std::string name = "Piano";
    int bank = 0, program = 0;  // counted from 0, as the MIDI file has them
};

// A text as a MusicXML score (uncompressed, partwise 4.0): the score's notes, rests, key,
// spelling and bars as the engraving writes them, at the tempo of the MIDI file (a sixteenth a
// letter step), titled (UTF-8), for `part`'s instrument. `scale` is the mode whose scale
// `tuning` holds.
std::string musicxmlbytes(const std::u16string& text, const Tuning& tuning, Mode scale,
                          const std::string& title, int tempopercent = 100, const ScorePart& part = {});
