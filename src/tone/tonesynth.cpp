#include "tonesynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "services.h"

namespace {

// Raised-cosine shaping of a linear 0..1 ramp: smooth at both ends, so ramps do not splatter.
double smooth(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * x); }

double advance(double phase, double freq, int rate) {
    phase += freq / rate;
    return phase - std::floor(phase);
}
}  // namespace

ToneSynth::ToneSynth(int sampleRate)
    : sampleRate_(sampleRate),
      rampStep_(1000.0 / (rampMs * sampleRate)),
      maxSustain_(static_cast<std::int64_t>(maxSustainMs * sampleRate / 1000.0)) {}

void ToneSynth::begin(const SynthTone& tone, std::int64_t at) {
    timelineEnd_ = at + tone.lengthSamples;
    // Below 37 Hz is a rest; above half the sample rate a tone cannot be represented.
    const bool audible = tone.freqHz >= lowestaudibleHz && tone.freqHz < sampleRate_ / 2;
    lastWasTone_ = audible;
    if (!audible) {
        targetGain_ = 0.0;
        return;
    }
    const double freq = tone.freqHz;
    if (gain_ == 0.0) {
        freq_ = freq;
        phase_ = 0.0;
        crossfade_ = 0.0;
    } else if (freq != freq_) {
        // The new pitch starts in phase with the old one, which fades out over rampMs.
        oldFreq_ = freq_;
        oldPhase_ = phase_;
        crossfade_ = 1.0;
        freq_ = freq;
    }
    targetGain_ = 1.0;
}

void ToneSynth::render(float* out, int count, SynthToneSource& source, bool holdOpen) {
    for (int i = 0; i < count; ++i, ++position_) {
        if (position_ >= timelineEnd_) {
            const SynthTone* next = source.peek();
            if (next) {
                const std::int64_t start = next->chained ? timelineEnd_ : next->startSample;
                if (start <= position_) {
                    const SynthTone tone = *next;
                    source.pop();
                    begin(tone, position_);
                }
            }
            if (position_ >= timelineEnd_) {
                const bool sustain =
                    next == nullptr && holdOpen && lastWasTone_ && position_ - timelineEnd_ < maxSustain_;
                if (!sustain) targetGain_ = 0.0;
            }
        }

        if (gain_ < targetGain_) gain_ = std::min(targetGain_, gain_ + rampStep_);
        if (gain_ > targetGain_) gain_ = std::max(targetGain_, gain_ - rampStep_);

        double value = 0.0;
        if (gain_ > 0.0) {
            value = std::sin(2.0 * std::numbers::pi * phase_);
            if (crossfade_ > 0.0) {
                const double newWeight = smooth(1.0 - crossfade_);
                value = newWeight * value + (1.0 - newWeight) * std::sin(2.0 * std::numbers::pi * oldPhase_);
                oldPhase_ = advance(oldPhase_, oldFreq_, sampleRate_);
                crossfade_ = std::max(0.0, crossfade_ - rampStep_);
            }
            if (gain_ < 1.0) value *= smooth(gain_);
        }
        phase_ = advance(phase_, freq_, sampleRate_);
        out[i] = static_cast<float>(value) * amplitude;
    }
}
