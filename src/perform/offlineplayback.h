#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tone/notebank.h"
#include "tone/services.h"
#include "tone/tuning.h"
#include "tone/voice.h"

// A text's tune (tunesteps) synthesised as Go! sounds it, in blocks of mono samples (-1..1) at
// `samplerate`, ending with the last note's release. `sink` returns false to stop early;
// renderoffline then returns false. An instrument's notes come from `bank`.
bool renderoffline(const std::u16string& text, const Tuning& tuning, Voice voice, int samplerate,
                   const std::function<bool(const float* samples, std::size_t count)>& sink,
                   const NoteBank* bank = nullptr, int tempopercent = 100);
// The same for a tune made already (one whose tempo changes along the way, for instance).
bool rendertune(std::shared_ptr<const Tune> tune, Voice voice, int samplerate,
                const std::function<bool(const float* samples, std::size_t count)>& sink,
                const NoteBank* bank = nullptr);

// The frequencies of the notes in a text's tune: the notes an instrument must have rendered.
std::vector<std::int32_t> tunefrequencies(const std::u16string& text, const Tuning& tuning);
