#include "notenames.h"

#include <array>
#include <cstdlib>

namespace {
constexpr std::string_view steps = "CDEFGAB";

std::size_t stepof(char step) {
    const std::size_t at = steps.find(step);
    return at == std::string_view::npos ? 0 : at;
}

// The names of the seven steps, C first.
constexpr std::array<const char*, 7> english{"C", "D", "E", "F", "G", "A", "B"};
constexpr std::array<const char*, 7> french{"do", "ré", "mi", "fa", "sol", "la", "si"};
constexpr std::array<const char*, 7> southern{"do", "re", "mi", "fa", "sol", "la", "si"};

// Sharp, flat, double sharp, double flat: signs, and words in each language.
struct Accidentals {
    const char *sharp, *flat, *doublesharp, *doubleflat;
};
constexpr Accidentals signs{"\u266F", "\u266D", "\U0001D12A", "\U0001D12B"};
constexpr Accidentals englishwords{"sharp", "flat", "double sharp", "double flat"};
constexpr Accidentals frenchwords{"dièse", "bémol", "double dièse", "double bémol"};
constexpr Accidentals spanishwords{"sostenido", "bemol", "doble sostenido", "doble bemol"};
constexpr Accidentals italianwords{"diesis", "bemolle", "doppio diesis", "doppio bemolle"};

const char* accidental(int alter, const Accidentals& words) {
    switch (alter) {
        case 1: return words.sharp;
        case -1: return words.flat;
        case 2: return words.doublesharp;
        case -2: return words.doubleflat;
        default: return "";
    }
}

// German: a sharp adds -is, a flat -es (Es, As and B shorten it), H is B natural.
std::string german(const Spelling& spelling) {
    const char step = spelling.step;
    if (step == 'B') {
        switch (spelling.alter) {
            case -2: return "Heses";
            case -1: return "B";
            case 0: return "H";
            case 1: return "His";
            default: return "Hisis";
        }
    }
    std::string name(1, step);
    if (spelling.alter > 0) {
        for (int i = 0; i < spelling.alter; ++i) name += "is";
    } else if (spelling.alter < 0) {
        if (step == 'E') return spelling.alter == -1 ? "Es" : "Eses";
        if (step == 'A') return spelling.alter == -1 ? "As" : "Asas";
        for (int i = 0; i < -spelling.alter; ++i) name += "es";
    }
    return name;
}

const std::array<const char*, 7>& syllables(NoteNaming naming) {
    return naming == NoteNaming::French ? french : naming == NoteNaming::English ? english : southern;
}

const Accidentals& words(NoteNaming naming) {
    switch (naming) {
        case NoteNaming::French: return frenchwords;
        case NoteNaming::Spanish: return spanishwords;
        case NoteNaming::Italian: return italianwords;
        default: return englishwords;
    }
}
}  // namespace

NoteNaming namingfor(std::string_view language) {
    const std::string_view code = language.substr(0, 2);
    if (code == "de") return NoteNaming::German;
    if (code == "fr") return NoteNaming::French;
    if (code == "es") return NoteNaming::Spanish;
    if (code == "it") return NoteNaming::Italian;
    return NoteNaming::English;
}

std::string writtenname(const Spelling& spelling, NoteNaming naming) {
    const std::string octave = std::to_string(spelling.octave);
    if (naming == NoteNaming::German) return german(spelling) + octave;
    return std::string(syllables(naming)[stepof(spelling.step)]) + accidental(spelling.alter, signs) + octave;
}

std::string spokenname(const Spelling& spelling, NoteNaming naming) {
    const std::string octave = std::to_string(spelling.octave);
    if (naming == NoteNaming::German) return german(spelling) + " " + octave;
    std::string name = syllables(naming)[stepof(spelling.step)];
    if (spelling.alter != 0) name += std::string(" ") + accidental(spelling.alter, words(naming));
    return name + " " + octave;
}

Spelling keyspelling(int midinote) { return spell(midinote, ScoreKey{}); }
