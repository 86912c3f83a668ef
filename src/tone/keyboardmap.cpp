#include "keyboardmap.h"

std::string notenameof(int midinote) {
    static constexpr std::array<const char*, 12> names{"C", "C\u266F", "D", "D\u266F", "E", "F", "F\u266F",
                                                       "G", "G\u266F", "A", "A\u266F", "B"};
    return std::string(names[std::size_t(midinote % 12)]) + std::to_string(midinote / 12 - 1);
}

MapKey mapkey(const Tuning& tuning, char letter) {
    MapKey key;
    key.letter = letter;
    key.freqhz = tuning.notefreq(char16_t(letter));
    key.name = notenameof(tuning.midinote(char16_t(letter)));
    return key;
}
