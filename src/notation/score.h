#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tone/tuning.h"

// A text as music, laid out as Go! plays it: a letter a sixteenth note at its pitch (Shift a
// semitone up), a space a sixteenth of silence, any other character a thirty-second of
// silence, in bars of 4/4 (sixteen letter steps), spelled in the key of the mode whose scale
// plays, and written by the rules of 4/4 (scorerules below): the sound is the timeline's.

// The key a mode's scale is written in: q is its tonic (A, moved by the transpose).
struct ScoreKey {
    int fifths = 0;      // sharps (> 0) or flats (< 0) in the signature
    bool minor = false;  // Minor and Harmonic minor
    bool tonal = true;   // false for Chromatic and Whole Tone: no key, no mode
    int tonic = 9;       // pitch class of the tonic, 0 = C
};
ScoreKey keyof(Mode scale, int transpose);

// A pitch as a staff shows it.
struct Spelling {
    char step = 'C';  // 'A'..'G'
    int alter = 0;    // -2 double flat, -1 flat, 0 natural, +1 sharp, +2 double sharp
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
    std::size_t character = 0;  // where in the text it begins (the text's length: after it)
    int midinote = -1;          // -1: a rest
    Spelling spelling;
    int start = 0;                          // within its bar, 0..31
    int length = 2;                         // a note 1 or 2; a rest 1, 2, 4, 8, 16 or 32 (the whole bar)
    bool tiedfrom = false, tiedto = false;  // a note split by a beat
    // Its place in a beamed group of notes within one beat: none, first, middle, last.
    enum class Beam { None, Begin, Continue, End } beam = Beam::None;
};

// Which event plays a character: its bar and its place there.
struct EventAt {
    std::size_t bar = 0, index = 0;
    bool operator==(const EventAt&) const = default;
};

struct Score {
    ScoreKey key;
    Clef clef = Clef::Treble;
    std::vector<std::vector<ScoreEvent>> bars;  // every bar whole: the last is filled with rests
    // For each character of the text, the event sounding at its start (a rest may stand for
    // several characters).
    std::vector<EventAt> events;
};

inline constexpr int scorebarlength = 32;  // thirty-seconds in a bar of 4/4
inline constexpr int scorebeatlength = 8;

// The rules by which the timeline is written in 4/4, as a reader of music expects them.
// Each is a choice of this program where the books allow more than one.
struct ScoreRule {
    const char* rule;
    bool choice;  // where engravers differ, the way taken here
};
inline constexpr ScoreRule scorerules[] = {
    {"A note that crosses a beat is split there and tied, so that every beat, the half bar "
     "(beat 3) and the bar line begin with a note or rest of their own.",
     true},
    {"Notes are beamed within a beat only; a rest breaks the beam.", true},
    {"A bar without a note is one whole-bar rest, centred in the bar.", false},
    {"Rests in a row are merged: each is the longest value that begins on a multiple of its "
     "own length and ends before the next note, so a half rest stands on beat 1 or 3 only, a "
     "quarter rest on a beat, an eighth rest on a beat or its half.",
     false},
    {"A silence off the grid of its own value is split on it (a sixteenth's silence after a "
     "thirty-second is two thirty-second rests), so that the sixteenths of the beat show.",
     true},
    {"No dotted rests: the silence shows where each beat falls.", true},
    {"An accidental holds to the bar line; a tied note keeps the one written before the tie.", false},
    {"A double sharp or flat is written where the key's spelling needs it (the raised seventh "
     "of a minor key whose seventh is already sharp).",
     false},
};

// The MIDI note a letter sounds (Shift a semitone up) in `tuning`, or -1 for a character that
// is no letter.
int scorenoteof(char16_t character, const Tuning& tuning);

// `scale` is the mode whose scale `tuning` holds (Word Based keeps the one before it).
Score scoreof(const std::u16string& text, const Tuning& tuning, Mode scale);
