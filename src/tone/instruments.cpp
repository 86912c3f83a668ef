#include "instruments.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
std::optional<int> number(std::string_view text, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12x" stops short of the end, and "-1" parses but is below
    // zero.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || value < 0 || value > most)
        return std::nullopt;
    return value;
}

bool samewords(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::optional<Preset> parsepresetplace(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<int> bank = number(text.substr(0, colon), 16383);
    const std::optional<int> program = number(text.substr(colon + 1), 127);
    if (!bank || !program) return std::nullopt;
    return Preset{*bank, *program, {}};
}

std::optional<Preset> findpreset(const std::vector<Preset>& presets, std::string_view name) {
    std::optional<Preset> place = parsepresetplace(name);
    if (!place) {
        for (const ShortlistEntry& entry : instrumentshortlist)
            if (samewords(entry.key, name)) place = Preset{0, entry.program, {}};
    }
    for (const Preset& preset : presets) {
        if (place ? preset.bank == place->bank && preset.program == place->program
                  : samewords(preset.name, name))
            return preset;
    }
    return std::nullopt;
}
