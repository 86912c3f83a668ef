#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tone/tuning.h"

// A text as music, laid out as Go! plays it: a letter a sixteenth note at its pitch (Shift a
// semitone up), a space a sixteenth rest, any other character a thirty-second of time, in
// bars of 4/4 (sixteen letter steps), spelled in the key of the mode whose scale plays.

// The key a mode's scale is written in: q is its tonic (A, moved by the transpose).
struct ScoreKey {
    int fifths = 0;      // sharps (> 0) or flats (< 0) in the signature
    bool minor = false;  // Minor and Harmonic minor
    int tonic = 9;       // pitch class of the tonic, 0 = C
};
ScoreKey keyof(Mode scale, int transpose);

// A pitch as a staff shows it.
struct Spelling {
    char step = 'C';  // 'A'..'G'
    int alter = 0;    // -1 flat, 0 natural, +1 sharp
    int octave = 4;   // 4 holds middle C
    bool operator==(const Spelling&) const = default;
};
// The number of a spelled pitch's line or space counted from C0 (C4 is 28, D4 29): where a
// staff puts it, whatever its alteration.
int diatonicnumber(const Spelling& spelling);
// How the signature of `fifths` alters `step` ('A'..'G'): -1, 0 or +1.
int signaturealter(char step, int fifths);

// How `midinote` is spelled in `key`: the key's own notes as its scale has them, the raised
// seventh of a minor key as a sharp (or natural) seventh, other notes as sharps in a sharp or
// natural key and as flats in a flat key, white keys always as naturals.
Spelling spell(int midinote, const ScoreKey& key);

enum class Clef { Treble, TrebleOctaveDown, Bass, BassOctaveDown };

// One note or rest of the score, in thirty-seconds (a letter's sixteenth is 2).
struct ScoreEvent {
    std::size_t character = 0;  // where in the text it comes from
    int midinote = -1;          // -1: a rest
    Spelling spelling;
    int start = 0;   // within its bar, 0..31
    int length = 2;  // 1 or 2
    bool tiedfrom = false, tiedto = false;  // a note split by a bar line
    // Its place in a beamed group of notes within one beat: none, first, middle, last.
    enum class Beam { None, Begin, Continue, End } beam = Beam::None;
};

struct Score {
    ScoreKey key;
    Clef clef = Clef::Treble;
    std::vector<std::vector<ScoreEvent>> bars;  // every bar whole: the last is filled with rests
};

inline constexpr int scorebarlength = 32;  // thirty-seconds in a bar of 4/4
inline constexpr int scorebeatlength = 8;

// The MIDI note a letter sounds (Shift a semitone up) in `tuning`, or -1 for a character that
// is no letter.
int scorenoteof(char16_t character, const Tuning& tuning);

// `scale` is the mode whose scale `tuning` holds (Word Based keeps the one before it).
Score scoreof(const std::u16string& text, const Tuning& tuning, Mode scale);
