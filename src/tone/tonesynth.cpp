#include "tonesynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "services.h"

namespace {

// Raised-cosine shaping of a linear 0..1 ramp: smooth at both ends, so ramps do not splatter.
double smooth(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * x); }

// Rounding makes a turning phasor drift from the unit circle by about 1e-16 a sample; it is
// pulled back this often.
constexpr std::int64_t normaliseEvery = 1024;
}  // namespace

void ToneSynth::Oscillator::tune(double freqHz, int sampleRate) {
    const double step = 2.0 * std::numbers::pi * freqHz / sampleRate;
    stepRe = std::cos(step);
    stepIm = std::sin(step);
}

double ToneSynth::Oscillator::next() {
    const double value = im;
    const double r = re * stepRe - im * stepIm;
    im = re * stepIm + im * stepRe;
    re = r;
    return value;
}

void ToneSynth::Oscillator::normalise() {
    const double k = 1.5 - 0.5 * (re * re + im * im);
    re *= k;
    im *= k;
}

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
        osc_ = Oscillator{};
        osc_.tune(freq, sampleRate_);
        crossfade_ = 0.0;
    } else if (freq != freq_) {
        // The new pitch starts in phase with the old one, which fades out over rampMs.
        old_ = osc_;
        osc_.tune(freq, sampleRate_);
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

        double value = osc_.next();
        if (crossfade_ > 0.0) {
            const double newWeight = smooth(1.0 - crossfade_);
            value = newWeight * value + (1.0 - newWeight) * old_.next();
            crossfade_ = std::max(0.0, crossfade_ - rampStep_);
        }
        if (gain_ < 1.0) value = gain_ > 0.0 ? value * smooth(gain_) : 0.0;
        if (position_ % normaliseEvery == 0) {
            osc_.normalise();
            old_.normalise();
        }
        out[i] = static_cast<float>(value) * amplitude;
    }
}
