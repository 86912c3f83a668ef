#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The current scale and base frequency, and the mapping from letters to frequencies.
// Letters are degrees of a scale laid along the QWERTY letter rows, lowest first.

// The six items of the Mode menu, in menu order.
enum class Mode { Chromatic, WholeTone, Major, Minor, HarmonicMinor, WordBased };

// The 26 letters in degree order: degree 0 is 'q', degree 25 is 'm'.
inline constexpr std::array<char, 26> degreeorder = {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o',
                                                     'p', 'a', 's', 'd', 'f', 'g', 'h', 'j', 'k',
                                                     'l', 'z', 'x', 'c', 'v', 'b', 'n', 'm'};

inline constexpr std::int32_t basefreqhz = 110;  // restored by every resetbase()
inline constexpr int basemidinote = 45;          // basefreqhz is A2
inline constexpr std::int32_t restfreqhz = 20;   // a rest: silence for the note's duration
inline constexpr std::int32_t notedurationms = 100;

// Degree (0..25) of a lowercase letter, or -1 for anything else.
int degreeof(char16_t letter);

struct Tuning {
    std::int32_t basefreq = basefreqhz;  // Hz; raised only inside one pass
    std::int16_t stepsize = 1;           // semitones per degree before the corrections
    std::int16_t majadj = 0;             // weight of the major-scale correction
    std::int16_t minadj = 0;             // weight of the minor-scale correction
    std::int16_t haradj = 0;             // weight of the harmonic-minor correction
    std::int16_t transpose = 0;          // semitones every note is moved by, -12..12

    // Semitones above basefreq of a lowercase letter; 0 for anything else.
    std::int16_t semitones(char16_t letter) const;
    // The MIDI note of a lowercase letter at the base frequency (q, 110 Hz, is A2, note 45),
    // moved by the transpose: the note its frequency rounds to, named exactly.
    int midinote(char16_t letter) const { return basemidinote + semitones(letter) + transpose; }
    // Frequency in Hz of a lowercase letter under the current tuning, moved by the transpose,
    // rounded half to even.
    std::int32_t notefreq(char16_t letter) const;
    // Writes the preset of a Mode item; WordBased writes nothing. Never touches basefreq.
    void applymode(Mode mode);
    // Raises basefreq by one semitone, rounded half to even (110 -> 117).
    void raisebase();
    void resetbase() { basefreq = basefreqhz; }
};

inline constexpr int lowesttranspose = -12;
inline constexpr int highesttranspose = 12;
int clamptranspose(int semitones);

// A tuning as a program just started plays `mode`: its preset over the first scale (Word
// Based, which keeps the scale chosen before it, then keeps Chromatic).
Tuning tuningof(Mode mode);

// The frequencies the 26 letters sound in this tuning, plain and with Shift (52, some alike).
std::vector<std::int32_t> letterfrequencies(Tuning tuning);
