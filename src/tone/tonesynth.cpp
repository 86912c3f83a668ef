#include "tonesynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "services.h"
#include "squaretables.h"

namespace {

// Rounding makes a turning phasor drift from the unit circle by about 1e-16 a sample; it is
// pulled back this often.
constexpr std::int64_t normaliseevery = 1024;

std::shared_ptr<const std::vector<double>> rampshape(int steps) {
    auto values = std::make_shared<std::vector<double>>(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k)
        (*values)[std::size_t(k)] = 0.5 - 0.5 * std::cos(std::numbers::pi * k / steps);
    return values;
}
}  // namespace

double ToneSynth::smooth(double x) const {
    // Ramps move in whole steps, so the raised cosine is looked up, not computed.
    const long k = std::lround(x * rampsteps_);
    return (*shape_)[static_cast<std::size_t>(std::clamp<long>(k, 0, rampsteps_))];
}

void ToneSynth::Oscillator::tune(double freqhz, int samplerate, Voice voice) {
    const double step = 2.0 * std::numbers::pi * freqhz / samplerate;
    stepre = std::cos(step);
    stepim = std::sin(step);
    oddharmonics = 1;
    square = nullptr;
    increment = freqhz / samplerate;
    // Where the phasor stands, as a fraction of a period.
    phase = std::atan2(im, re) / (2.0 * std::numbers::pi);
    if (phase < 0) phase += 1.0;
    if (voice == Voice::Square) {
        // Harmonics 1, 3, 5, ... up to the limit and below half the sample rate.
        const double limit = std::min(squarelimithz, 0.45 * samplerate);
        oddharmonics = std::max(1, static_cast<int>((limit / freqhz + 1.0) / 2.0));
        square = SquareTables::get().table(oddharmonics);
    }
}

double ToneSynth::Oscillator::nextsquare() {
    // The phase as a fraction of a period is the phasor's angle, kept beside it so that the
    // square and the sine stay in step (a crossfade between them, or a pitch change).
    const double at = phase * SquareTables::size;
    const int index = static_cast<int>(at);
    const double frac = at - index;
    const double value = square[index] + frac * (square[index + 1] - square[index]);
    phase += increment;
    if (phase >= 1.0) phase -= 1.0;
    next();
    return value;
}

double ToneSynth::Oscillator::next() {
    const double value = im;
    const double r = re * stepre - im * stepim;
    im = re * stepim + im * stepre;
    re = r;
    return value;
}

void ToneSynth::Oscillator::normalise() {
    const double k = 1.5 - 0.5 * (re * re + im * im);
    re *= k;
    im *= k;
}

ToneSynth::ToneSynth(int samplerate)
    : samplerate_(samplerate),
      rampstep_(1000.0 / (rampms * samplerate)),
      rampsteps_(static_cast<int>(std::lround(1.0 / rampstep_))),
      shape_(rampshape(rampsteps_)),
      maxsustain_(static_cast<std::int64_t>(maxsustainms * samplerate / 1000.0)) {}

void ToneSynth::silence() {
    sampledcount_ = 0;
    gain_ = targetgain_ = 0.0;
    crossfade_ = 0.0;
    timelineend_ = position_;
    lastwastone_ = false;
}

void ToneSynth::begin(const SynthTone& tone, std::int64_t at) {
    timelineend_ = at + tone.lengthsamples;
    // Below 37 Hz is a rest; above half the sample rate a tone cannot be represented.
    const bool audible = tone.freqhz >= lowestaudiblehz && tone.freqhz < samplerate_ / 2;
    lastwastone_ = audible;
    if (!audible) {
        targetgain_ = 0.0;
        return;
    }
    if (voice_ == Voice::Instrument && bank_) {
        if (const NoteBank::Note note = bank_->find(tone.freqhz); note.samples) {
            // The key goes down here: the note is played as rendered. A sine still sounding
            // (the voice changed under it) ends with its ramp.
            if (sampledcount_ == maxsampled) {
                std::copy(sampled_.begin() + 1, sampled_.end(), sampled_.begin());
                --sampledcount_;
            }
            sampled_[std::size_t(sampledcount_++)] = {note.samples, note.length, at};
            targetgain_ = 0.0;
            return;
        }
    }
    const Voice voice = voice_ == Voice::Instrument ? Voice::Sine : voice_;
    const double freq = tone.freqhz;
    if (gain_ == 0.0) {
        freq_ = freq;
        osc_ = Oscillator{};
        osc_.tune(freq, samplerate_, voice);
        oscvoice_ = voice;
        crossfade_ = 0.0;
    } else if (freq != freq_ || voice != oscvoice_) {
        // The new pitch starts in phase with the old one, which fades out over rampms.
        old_ = osc_;
        osc_.tune(freq, samplerate_, voice);
        oscvoice_ = voice;
        crossfade_ = 1.0;
        freq_ = freq;
    }
    targetgain_ = 1.0;
}

void ToneSynth::mixsampled(float* out, int count) {
    const std::int64_t blockstart = position_ - count;
    int kept = 0;
    for (int n = 0; n < sampledcount_; ++n) {
        const Sampled& note = sampled_[std::size_t(n)];
        const std::int64_t from = std::max(blockstart, note.start);
        const std::int64_t to = std::min(position_, note.start + note.length);
        for (std::int64_t k = from; k < to; ++k) out[k - blockstart] += note.samples[k - note.start];
        if (note.start + note.length > position_) sampled_[std::size_t(kept++)] = note;
    }
    sampledcount_ = kept;
}

void ToneSynth::render(float* out, int count, SynthToneSource& source, bool holdopen) {
    for (int i = 0; i < count; ++i, ++position_) {
        // The body of a tone: full gain, no crossfade, nothing to decide until its end.
        if (position_ < timelineend_ && gain_ == 1.0 && targetgain_ == 1.0 && crossfade_ == 0.0) {
            // Up to the next sample after which the phasors are pulled back, as below: the
            // output does not depend on how the calls divide the timeline.
            const std::int64_t untilnormalise =
                (normaliseevery - position_ % normaliseevery) % normaliseevery + 1;
            const int steady = static_cast<int>(
                std::min({std::int64_t(count - i), timelineend_ - position_, untilnormalise}));
            if (!osc_.square) {
                for (int k = 0; k < steady; ++k) out[i + k] = static_cast<float>(osc_.next()) * amplitude;
            } else {
                for (int k = 0; k < steady; ++k)
                    out[i + k] = static_cast<float>(osc_.nextsquare()) * amplitude;
            }
            i += steady - 1;
            position_ += steady - 1;
            if (position_ % normaliseevery == 0) {
                osc_.normalise();
                old_.normalise();
            }
            continue;
        }
        // Silence until the timeline's next tone: nothing sounds.
        if (position_ < timelineend_ && gain_ == 0.0 && targetgain_ == 0.0) {
            const int quiet = static_cast<int>(std::min<std::int64_t>(count - i, timelineend_ - position_));
            std::fill(out + i, out + i + quiet, 0.0f);
            i += quiet - 1;
            position_ += quiet - 1;
            continue;
        }
        if (position_ >= timelineend_) {
            const SynthTone* next = source.peek();
            if (next) {
                const std::int64_t start = next->chained ? timelineend_ : next->startsample;
                if (start <= position_) {
                    const SynthTone tone = *next;
                    source.pop();
                    begin(tone, position_);
                }
            }
            if (position_ >= timelineend_) {
                const bool sustain =
                    next == nullptr && holdopen && lastwastone_ && position_ - timelineend_ < maxsustain_;
                if (!sustain) targetgain_ = 0.0;
            }
        }

        if (gain_ < targetgain_) gain_ = std::min(targetgain_, gain_ + rampstep_);
        if (gain_ > targetgain_) gain_ = std::max(targetgain_, gain_ - rampstep_);

        double value = osc_.value();
        if (crossfade_ > 0.0) {
            const double newweight = smooth(1.0 - crossfade_);
            value = newweight * value + (1.0 - newweight) * old_.value();
            crossfade_ = std::max(0.0, crossfade_ - rampstep_);
        }
        if (gain_ < 1.0) value = gain_ > 0.0 ? value * smooth(gain_) : 0.0;
        if (position_ % normaliseevery == 0) {
            osc_.normalise();
            old_.normalise();
        }
        out[i] = static_cast<float>(value) * amplitude;
    }
    if (sampledcount_ > 0) mixsampled(out, count);
}
