#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "services.h"
#include "tonesynth.h"

// Plays whole tunes on the sample timeline as a sequencer does: a tune is known when it
// starts, so it is rendered ahead of what is heard, and what was rendered ahead can be taken
// back and rendered anew, to stop the tune with a short fade, to start another in its place,
// or to give the steps not yet begun new pitches.
//
// Commands take effect at a sample position no earlier than position(); rewind() first moves
// position() back to where a command should take effect, as far back as earliest().
// Pure maths and no allocation while rendering: safe to call from an audio callback.
class TunePlayer final : SynthToneSource {
public:
    static constexpr double fadems = 8.0;      // the fade that ends a tune or hands over to the next
    static constexpr int snapshotevery = 256;  // samples between the states kept for rewind()
    static constexpr double clickms = 25.0;    // a metronome click's length

    // The metronome's click, `k` samples after it begins: two high partials that are no
    // multiple of each other, struck and dying away within clickms, unlike any voice's note.
    static float clicksample(std::int64_t k, int samplerate);

    // Keeps enough states to take back `reachms` of rendered audio.
    TunePlayer(int samplerate, double reachms);

    int samplerate() const { return state_.synth.samplerate(); }
    int fadesamples() const { return fade_; }
    std::int64_t position() const { return state_.synth.sampleposition(); }
    // The earliest sample to which rewind() can go back.
    std::int64_t earliest() const;
    // Moves position() back to `to` (earliest() <= to <= position()): what render() gives from
    // there is what it gave before, until a command changes it.
    bool rewind(std::int64_t to);

    // Whatever sounds at `at - fade` fades out to silence at `at`, where the tune's first step
    // begins (no sooner than a fade from position()); from silence it begins at `at` (no
    // sooner than position()).
    // Returns the sample at which the tune's first step begins.
    std::int64_t start(std::shared_ptr<const Tune> tune, std::int64_t at);
    // The tune fades out from `at` (not before position()) and is over.
    void stop(std::int64_t at);
    // The same tune in other pitches or at another tempo: steps that begin at or after `at`
    // take them from `tune`; a looping tune's later rounds play `rounds` when given.
    void retune(std::shared_ptr<const Tune> tune, std::int64_t at, std::shared_ptr<const Tune> rounds = {});
    // With `on`, the tune starts again from its first step when it ends, the first step
    // following the last as any step follows another; from position() on.
    void setloop(bool on);

    void render(float* out, int count);
    // The voice of the steps that begin from here on.
    void setvoice(Voice voice, const NoteBank* bank = nullptr) { state_.synth.setvoice(voice, bank); }
    // Nothing sounds and nothing is due.
    bool silent() const;
    // Sample at which the tune's current step began (or begins); -1 with no tune.
    std::int64_t tunestart() const { return state_.tune ? state_.tunestart : -1; }

private:
    const SynthTone* peek() override;
    void pop() override;
    void snapshot();
    // Renders up to `count` samples within one stretch where no command is due.
    int renderstretch(float* out, int count);
    // A retuned tune due by `at` takes over; each stretch ends where one is due.
    void takeretuned(std::int64_t at);
    // Adds the clicks that sound in [at, at + count).
    void addclicks(float* out, std::int64_t at, int count);
    std::int64_t clicksamples() const;

    struct State {
        explicit State(int samplerate) : synth(samplerate) {}
        ToneSynth synth;
        std::shared_ptr<const Tune> tune;  // playing
        std::size_t step = 0;              // steps of it begun
        std::int64_t tunestart = 0;
        // A fade from fadestart to fadeend; at fadeend the sound is cut and `next` (or
        // nothing) takes over, its first step beginning at nextat.
        bool fading = false;
        std::int64_t fadestart = 0, fadeend = 0;
        std::shared_ptr<const Tune> next, nextrounds;
        std::int64_t nextat = 0;
        // At retuneat, `retuned` replaces the playing tune, and `retunedrounds` its later rounds.
        std::shared_ptr<const Tune> retuned, retunedrounds;
        std::int64_t retuneat = 0;
        std::shared_ptr<const Tune> rounds;  // what a looping tune plays from its next round on
        bool loop = false;
        bool looped = false;  // the tune has started again at least once
        // The metronome click sounding since clickat, and the one due at nextclickat (-1: none).
        std::int64_t clickat = -1, nextclickat = -1;
    };
    State state_;
    int fade_;
    SynthTone peeked_;
    // States at multiples of snapshotevery and where commands took effect, oldest first, in
    // a ring of fixed size.
    std::vector<State> snapshots_;
    std::size_t first_ = 0, count_ = 0;
    std::vector<float> scratch_;
};
