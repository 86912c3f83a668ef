#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An instrument of a SoundFont: where it sits (bank and program) and what the font calls it.
struct Preset {
    int bank = 0;
    int program = 0;
    std::string name;
};

// The instruments the Voice menu offers first, by their General MIDI places (bank 0): each
// plays single notes clearly, from a struck or plucked attack to a held tone, and together
// they cover keyboard, mallets, strings and winds.
struct ShortlistEntry {
    std::string_view key;    // the name on the command line and in settings
    std::string_view label;  // the name in the menu
    int program;
};
inline constexpr std::array<ShortlistEntry, 10> instrumentshortlist = {{
    {"piano", "Piano", 0},
    {"harpsichord", "Harpsichord", 6},
    {"musicbox", "Music Box", 10},
    {"vibraphone", "Vibraphone", 11},
    {"marimba", "Marimba", 12},
    {"organ", "Church Organ", 19},
    {"guitar", "Nylon Guitar", 24},
    {"violin", "Violin", 40},
    {"trumpet", "Trumpet", 56},
    {"flute", "Flute", 73},
}};

// "BANK:PROGRAM" (0..16383, 0..127), or nothing.
std::optional<Preset> parsepresetplace(std::string_view text);

// The preset a name asks for among a font's presets: a short-list key, "BANK:PROGRAM", or a
// preset's own name (letter case aside). Nothing when no preset answers.
std::optional<Preset> findpreset(const std::vector<Preset>& presets, std::string_view name);
