#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "instruments.h"

// The notes of an instrument, rendered ahead: each as its key goes down, is held for a
// letter's 100 ms and comes up, with the instrument's own release after it. Played back as
// they are, a note begins on the sample where the timeline has it and always sounds the same,
// so a tune can be rendered again from any point, as the sine's can.
//
// One thread fills the bank; any thread (the audio thread too) finds notes in it without a
// lock. A note once added stays for the bank's life.
class NoteBank {
public:
    static constexpr int capacity = 1024;  // distinct pitches; more fall back to the sine

    explicit NoteBank(int samplerate, std::optional<Preset> instrument = std::nullopt)
        : samplerate_(samplerate), instrument_(std::move(instrument)) {}
    NoteBank(const NoteBank&) = delete;
    NoteBank& operator=(const NoteBank&) = delete;

    int samplerate() const { return samplerate_; }
    // The instrument whose notes these are, where known (for a MIDI program change).
    const std::optional<Preset>& instrument() const { return instrument_; }

    struct Note {
        const float* samples = nullptr;
        std::int64_t length = 0;
    };
    // The note of `freqhz`, or none while it is not rendered yet.
    Note find(std::int32_t freqhz) const {
        const int count = count_.load(std::memory_order_acquire);
        for (int i = 0; i < count; ++i) {
            if (freqs_[std::size_t(i)] == freqhz) return notes_[std::size_t(i)];
        }
        return {};
    }
    bool has(std::int32_t freqhz) const { return find(freqhz).samples != nullptr; }

    // The filling thread only.
    void add(std::int32_t freqhz, std::vector<float> samples) {
        const int count = count_.load(std::memory_order_relaxed);
        if (count >= capacity || has(freqhz) || samples.empty()) return;
        const std::vector<float>& kept = store_.emplace_back(std::move(samples));
        freqs_[std::size_t(count)] = freqhz;
        notes_[std::size_t(count)] = {kept.data(), std::int64_t(kept.size())};
        count_.store(count + 1, std::memory_order_release);
    }

private:
    const int samplerate_;
    const std::optional<Preset> instrument_;
    std::array<std::int32_t, capacity> freqs_{};
    std::array<Note, capacity> notes_{};
    std::atomic<int> count_{0};
    std::deque<std::vector<float>> store_;
};
