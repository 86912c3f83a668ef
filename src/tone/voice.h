#pragma once

#include <array>
#include <optional>
#include <string_view>

// What a note sounds like. Sine is the program's own tone; Square is the bright tone of a
// PC speaker, built from the odd harmonics of the note that the sample rate can carry, so that
// nothing above half the sample rate folds back as a false pitch. Instrument plays the notes
// of a bank rendered ahead from a SoundFont (which one is said beside it).
enum class Voice { Sine, Square, Instrument };

// The program's own voices, by the names that settings and the renderer's options use.
inline constexpr std::array<std::string_view, 2> voicenames = {"sine", "square"};

inline constexpr std::string_view nameofvoice(Voice voice) {
    return voice == Voice::Instrument ? std::string_view("instrument")
                                      : voicenames[static_cast<std::size_t>(voice)];
}

inline std::optional<Voice> voicenamed(std::string_view name) {
    for (std::size_t i = 0; i < voicenames.size(); ++i) {
        if (voicenames[i] == name) return static_cast<Voice>(i);
    }
    return std::nullopt;
}
