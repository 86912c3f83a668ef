#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instruments.h"
#include "notebank.h"
#include "voice.h"

// What a tune sounds like when it is rendered to a file: one of the program's own voices, or
// an instrument of a SoundFont, whose notes are rendered at the file's rate when asked.
struct Sound {
    Voice voice = Voice::Sine;
    std::optional<Preset> preset;  // the instrument, for Voice::Instrument
    // The instrument's notes of `freqs` at `samplerate`, or null with the reason in `error`.
    std::function<std::shared_ptr<const NoteBank>(int samplerate, const std::vector<std::int32_t>& freqs,
                                                  std::string& error)>
        notes;
};
