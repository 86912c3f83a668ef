/*
 * Turns a letter into a frequency: its place in degreeorder gives a degree, the scale weights turn
 * the degree into semitones, and equal temperament turns those into whole Hz. applymode() sets the
 * weights that semitones() reads, so a change of mode affects only frequencies computed
 * afterwards.
 */
#include "tuning.h"

#include <algorithm>
#include <cmath>

namespace {

// Per degree: major-scale corrections at or below it, minor-scale corrections at or below
// it, and 1 on the seventh degree of each seven-letter octave (u, f, x).
struct NoteCoefficients {
    std::int16_t a, b, h;
};

// Indexed by degree, so the rows must stay in the order of degreeorder. In Major, 'r' (degree 3)
// gives 3 * 2 - 1 = 5 semitones and 'i' (degree 7) 14 - 2 = 12, an octave. In HarmonicMinor, 'u'
// (degree 6) gives 12 - 2 + 1 = 11.
constexpr std::array<NoteCoefficients, 26> notetable = {{
    {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 2, 0}, {1, 2, 1}, {2, 2, 0}, {2, 2, 0},
    {2, 3, 0}, {3, 3, 0}, {3, 3, 0}, {3, 4, 0}, {3, 4, 1}, {4, 4, 0}, {4, 4, 0}, {4, 5, 0}, {5, 5, 0},
    {5, 5, 0}, {5, 6, 0}, {5, 6, 1}, {6, 6, 0}, {6, 6, 0}, {6, 7, 0}, {7, 7, 0}, {7, 7, 0},
}};

// The brace lists in applymode() depend on this field order.
struct Preset {
    std::int16_t stepsize, majadj, minadj, haradj;
};

// std::nearbyint rounds half to even under the default rounding mode.
std::int32_t roundhalfeven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

double semitoneratio() { return std::pow(2.0, 1.0 / 12.0); }

}  // namespace

int degreeof(char16_t letter) {
    for (std::size_t k = 0; k < degreeorder.size(); ++k) {
        if (degreeorder[k] == letter) return static_cast<int>(k);
    }
    return -1;
}

std::int16_t Tuning::semitones(char16_t letter) const {
    const int k = degreeof(letter);
    // A character that is no letter therefore sounds at basefreq, moved by the transpose.
    if (k < 0) return 0;
    const NoteCoefficients& c = notetable[static_cast<std::size_t>(k)];
    // Deliberately 16-bit arithmetic: the offsets are small and the fields are 16-bit.
    return static_cast<std::int16_t>(k * stepsize - (c.a * majadj + c.b * minadj) + c.h * haradj);
}

std::int32_t Tuning::notefreq(char16_t letter) const {
    const double exponent = static_cast<double>(semitones(letter) + transpose) / 12.0;
    return roundhalfeven(static_cast<double>(basefreq) * std::pow(2.0, exponent));
}

void Tuning::applymode(Mode mode) {
    Preset preset{};
    switch (mode) {
        case Mode::Chromatic: preset = {1, 0, 0, 0}; break;
        case Mode::WholeTone: preset = {2, 0, 0, 0}; break;
        case Mode::Major: preset = {2, 1, 0, 0}; break;
        case Mode::Minor: preset = {2, 0, 1, 0}; break;
        case Mode::HarmonicMinor: preset = {2, 0, 1, 1}; break;
        // Returns before the writes below, so the scale chosen earlier stays.
        case Mode::WordBased: return;
    }
    stepsize = preset.stepsize;
    majadj = preset.majadj;
    minadj = preset.minadj;
    haradj = preset.haradj;
}

// The rounded value feeds the next raise: 110 becomes 117, then 124, where an unrounded path would
// reach 123.
void Tuning::raisebase() { basefreq = roundhalfeven(static_cast<double>(basefreq) * semitoneratio()); }

std::vector<std::int32_t> letterfrequencies(Tuning tuning) {
    std::vector<std::int32_t> freqs;
    for (int shifted = 0; shifted < 2; ++shifted) {
        // `tuning` is a copy, so the raise never reaches the caller. Entries 0 to 25 are plain, 26
        // to 51 shifted.
        if (shifted) tuning.raisebase();
        for (const char letter : degreeorder) freqs.push_back(tuning.notefreq(char16_t(letter)));
    }
    return freqs;
}

int clamptranspose(int semitones) { return std::clamp(semitones, lowesttranspose, highesttranspose); }

Tuning tuningof(Mode mode) {
    Tuning tuning;
    tuning.applymode(Mode::Chromatic);
    tuning.applymode(mode);
    return tuning;
}
