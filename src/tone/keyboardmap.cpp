#include "keyboardmap.h"

namespace {
// q sounds the base, 110 Hz: A2.
constexpr int basemidinote = 45;
}  // namespace

std::string notenameof(int midinote) {
    static constexpr std::array<const char*, 12> names{"C", "C\u266F", "D", "D\u266F", "E", "F",
                                                       "F\u266F", "G", "G\u266F", "A", "A\u266F", "B"};
    return std::string(names[std::size_t(midinote % 12)]) + std::to_string(midinote / 12 - 1);
}

MapKey mapkey(const Tuning& tuning, char letter) {
    MapKey key;
    key.letter = letter;
    key.freqHz = tuning.notefreq(char16_t(letter));
    key.name = notenameof(basemidinote + tuning.semitones(char16_t(letter)) + tuning.transpose);
    return key;
}

std::vector<MapKey> maprow(const Tuning& tuning, std::size_t row) {
    std::vector<MapKey> keys;
    for (const char letter : keyrows.at(row)) keys.push_back(mapkey(tuning, letter));
    return keys;
}
