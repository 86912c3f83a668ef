#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "notebank.h"
#include "voice.h"

// One tone on the sample timeline, as the synthesiser consumes it.
struct SynthTone {
    std::int32_t freqhz = 0;         // below 37 Hz: silence (a rest)
    std::int64_t lengthsamples = 0;  // how long it holds the timeline
    std::int64_t startsample = 0;    // where an unchained tone begins
    bool chained = false;            // begins right where the previous tone ends
};

// Where the synthesiser finds the next tone; it may have none yet.
class SynthToneSource {
public:
    virtual ~SynthToneSource() = default;
    virtual const SynthTone* peek() = 0;
    virtual void pop() = 0;
};

// Renders a timeline of tones as a sine with continuous phase, short attack and release
// ramps and a short crossfade between different pitches, so that nothing clicks and
// consecutive tones join without a gap. Pure maths: safe to call from an audio callback.
class ToneSynth {
public:
    static constexpr double rampms = 3.0;
    static constexpr double maxsustainms = 15.0;
    static constexpr float amplitude = 0.5f;  // -6 dBFS

    explicit ToneSynth(int samplerate);

    // Renders `count` mono samples starting at sampleposition(). When the timeline runs
    // dry, `holdopen` says a chained tone may still come, so a sounding tone is sustained
    // (at most maxsustainms) instead of released.
    void render(float* out, int count, SynthToneSource& source, bool holdopen);

    std::int64_t sampleposition() const { return position_; }
    // Drops whatever sounds or is pending at once: for the end of a fade that the caller
    // applied, where the output is already silent.
    void silence();
    // True while nothing sounds and nothing on the timeline is pending.
    bool silent() const { return gain_ == 0.0 && position_ >= timelineend_ && sampledcount_ == 0; }
    // Samples left of the tone being played; 0 in a rest, in silence or past the timeline.
    std::int64_t tonesleft() const {
        return lastwastone_ && position_ < timelineend_ ? timelineend_ - position_ : 0;
    }
    int samplerate() const { return samplerate_; }
    // The voice of the tones that begin from now on; one that sounds keeps its own. An
    // instrument plays its notes from `bank` (rendered at this rate); a note not in it yet
    // sounds as a sine, so that none is lost.
    void setvoice(Voice voice, const NoteBank* bank = nullptr) {
        voice_ = voice;
        bank_ = bank && bank->samplerate() == samplerate_ ? bank : nullptr;
    }
    Voice voice() const { return voice_; }
    // Notes of an instrument sounding at once, their releases included; a note beyond these
    // takes the place of the one that began first.
    static constexpr int maxsampled = 32;
    // A square's harmonics stop below this, well under half of any rate used (48 kHz).
    static constexpr double squarelimithz = 20000.0;

private:
    void begin(const SynthTone& tone, std::int64_t at);
    // Adds the instrument notes that sound in the block of `count` samples ending at position_.
    void mixsampled(float* out, int count);

    int samplerate_;
    double rampstep_;  // gain change per sample
    int rampsteps_;    // samples in a ramp
    // Raised-cosine shaping of a linear 0..1 ramp: smooth at both ends, so ramps do not splatter.
    // Shared, so that a copy of the synthesiser (a snapshot to render again from) allocates nothing.
    std::shared_ptr<const std::vector<double>> shape_;
    double smooth(double x) const;
    std::int64_t maxsustain_;  // samples
    std::int64_t position_ = 0;
    std::int64_t timelineend_ = 0;  // where the last begun tone ends
    bool lastwastone_ = false;      // the last begun timeline item was audible
    // Each sine is a phasor turned by a fixed step every sample: no sine is computed per sample.
    // A square reads a table of its band-limited period at the phasor's phase.
    struct Oscillator {
        double re = 1.0, im = 0.0;            // cos and sin of the phase
        double stepre = 1.0, stepim = 0.0;    // one sample's turn
        int oddharmonics = 1;                 // 1: a sine
        const float* square = nullptr;        // the square's period, when it is one
        double phase = 0.0, increment = 0.0;  // in periods
        void tune(double freqhz, int samplerate, Voice voice);
        double next();        // the sine's current value, then one sample on
        double nextsquare();  // the square's, then one sample on
        double value() { return square ? nextsquare() : next(); }
        void normalise();
    };
    Voice voice_ = Voice::Sine;
    Voice oscvoice_ = Voice::Sine;  // the voice osc_ was tuned for
    const NoteBank* bank_ = nullptr;
    // An instrument's note playing from the bank: begun at `start` on the timeline.
    struct Sampled {
        const float* samples = nullptr;
        std::int64_t length = 0;
        std::int64_t start = 0;
    };
    std::array<Sampled, maxsampled> sampled_{};
    int sampledcount_ = 0;
    double freq_ = 0.0;
    Oscillator osc_;
    Oscillator old_;  // the fading-out pitch
    double crossfade_ = 0.0;
    double gain_ = 0.0, targetgain_ = 0.0;
};
