#include "tuneplayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TunePlayer::TunePlayer(int samplerate, double reachms)
    : state_(samplerate),
      fade_(static_cast<int>(std::lround(fadems * samplerate / 1000.0))),
      // One state per block of the reach, and room for the states of a few commands.
      snapshots_(static_cast<std::size_t>(reachms * samplerate / 1000.0 / snapshotevery) + 32,
                 State(samplerate)),
      scratch_(snapshotevery) {}

std::int64_t TunePlayer::earliest() const {
    return count_ ? snapshots_[first_].synth.sampleposition() : position();
}

void TunePlayer::snapshot() {
    const std::size_t capacity = snapshots_.size();
    if (count_ && snapshots_[(first_ + count_ - 1) % capacity].synth.sampleposition() == position()) {
        snapshots_[(first_ + count_ - 1) % capacity] = state_;
        return;
    }
    if (count_ == capacity) {
        first_ = (first_ + 1) % capacity;
        --count_;
    }
    snapshots_[(first_ + count_) % capacity] = state_;
    ++count_;
}

bool TunePlayer::rewind(std::int64_t to) {
    if (to > position() || to < earliest()) return false;
    const std::size_t capacity = snapshots_.size();
    while (count_ && snapshots_[(first_ + count_ - 1) % capacity].synth.sampleposition() > to) --count_;
    if (!count_) return false;
    state_ = snapshots_[(first_ + count_ - 1) % capacity];
    while (position() < to) {
        const int n = static_cast<int>(std::min<std::int64_t>(to - position(), snapshotevery));
        render(scratch_.data(), n);
    }
    return true;
}

std::int64_t TunePlayer::start(std::shared_ptr<const Tune> tune, std::int64_t at) {
    if (silent() && !state_.fading) {
        // Nothing to fade out: the tune begins as soon as asked.
        state_.tune = std::move(tune);
        state_.step = 0;
        state_.looped = false;
        state_.tunestart = std::max(at, position());
        state_.retuned.reset();
        state_.rounds.reset();
        snapshot();
        return state_.tunestart;
    }
    at = std::max(at, position() + fade_);
    // A fade that begins no later than this one would goes on; the new tune follows it.
    if (state_.fading && state_.fadestart <= at - fade_) {
        state_.nextat = std::max(at, state_.fadeend);
    } else {
        state_.fading = true;
        state_.fadestart = at - fade_;
        state_.fadeend = at;
        state_.nextat = at;
    }
    state_.next = std::move(tune);
    state_.nextrounds.reset();
    state_.retuned.reset();
    snapshot();
    return state_.nextat;
}

void TunePlayer::stop(std::int64_t at) {
    at = std::max(at, position());
    if (!(state_.fading && state_.fadestart <= at)) {
        state_.fading = true;
        state_.fadestart = at;
        state_.fadeend = at + fade_;
    }
    state_.next.reset();
    state_.nextrounds.reset();
    state_.retuned.reset();
    snapshot();
}

void TunePlayer::retune(std::shared_ptr<const Tune> tune, std::int64_t at,
                        std::shared_ptr<const Tune> rounds) {
    if (state_.fading && state_.next) {
        // The tune that is about to start has not begun a step yet: its first round is the
        // one given, its later rounds the others.
        state_.next = std::move(tune);
        state_.nextrounds = std::move(rounds);
    } else if (state_.tune) {
        state_.retuned = std::move(tune);
        state_.retunedrounds = std::move(rounds);
        state_.retuneat = std::max(at, position());
    }
    snapshot();
}

void TunePlayer::setloop(bool on) {
    state_.loop = on;
    snapshot();
}

void TunePlayer::takeretuned(std::int64_t at) {
    State& s = state_;
    if (s.retuned && s.retuneat <= at) {
        s.tune = std::move(s.retuned);
        s.rounds = std::move(s.retunedrounds);
        s.retuned.reset();
        s.retunedrounds.reset();
    }
}

bool TunePlayer::silent() const {
    const bool stepsleft =
        state_.tune && (state_.step < state_.tune->size() || (state_.loop && !state_.tune->empty()));
    const bool clicking = state_.clickat >= 0 || state_.nextclickat >= 0;
    return !state_.next && !stepsleft && !clicking && state_.synth.silent();
}

const SynthTone* TunePlayer::peek() {
    State& s = state_;
    if (s.tune && s.step >= s.tune->size()) {
        if (!s.loop || s.tune->empty()) {
            // Over: Loop switched on later does not bring it back.
            s.tune.reset();
            s.rounds.reset();
            s.retuned.reset();
            s.retunedrounds.reset();
            return nullptr;
        }
        // The next round: its first step follows the last as any other step would.
        s.step = 0;
        s.looped = true;
        if (s.rounds) s.tune = std::move(s.rounds);
        s.rounds.reset();
    }
    if (!s.tune || s.step >= s.tune->size()) return nullptr;
    const ToneStep& step = (*s.tune)[s.step];
    peeked_.freqhz = step.freqhz;
    peeked_.lengthsamples = samplesof(step.duration, samplerate());
    peeked_.chained = s.step > 0 || s.looped;
    peeked_.startsample = state_.tunestart;
    return &peeked_;
}

void TunePlayer::pop() {
    State& s = state_;
    const ToneStep& step = (*s.tune)[s.step];
    if (step.beat.count() >= 0) s.nextclickat = position() + samplesof(step.beat, samplerate());
    ++s.step;
}

std::int64_t TunePlayer::clicksamples() const { return std::int64_t(clickms * samplerate() / 1000.0); }

float TunePlayer::clicksample(std::int64_t k, int samplerate) {
    const double t = double(k) / samplerate;
    constexpr double attack = 0.0005, decay = 0.004;
    const double envelope =
        t < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack) : std::exp(-(t - attack) / decay);
    const double partials =
        std::sin(2 * std::numbers::pi * 1900.0 * t) + 0.6 * std::sin(2 * std::numbers::pi * 3170.0 * t);
    return static_cast<float>(0.3 * envelope * partials);
}

void TunePlayer::addclicks(float* out, std::int64_t at, int count) {
    State& s = state_;
    if (s.clickat < 0 && s.nextclickat < 0) return;
    const std::int64_t length = clicksamples();
    for (std::int64_t k = at; k < at + count; ++k) {
        if (s.nextclickat >= 0 && k >= s.nextclickat) {
            s.clickat = s.nextclickat;
            s.nextclickat = -1;
        }
        if (s.clickat >= 0 && k - s.clickat < length) out[k - at] += clicksample(k - s.clickat, samplerate());
    }
    if (s.clickat >= 0 && at + count - s.clickat >= length) s.clickat = -1;
}

void TunePlayer::render(float* out, int count) {
    int done = 0;
    while (done < count) done += renderstretch(out + done, count - done);
}

int TunePlayer::renderstretch(float* out, int count) {
    const std::int64_t at = position();
    if (at % snapshotevery == 0) snapshot();
    State& s = state_;
    takeretuned(at);
    if (s.fading && s.fadeend <= at) {
        s.synth.silence();
        s.clickat = s.nextclickat = -1;
        s.fading = false;
        s.tune = std::move(s.next);
        s.rounds = std::move(s.nextrounds);
        s.next.reset();
        s.nextrounds.reset();
        s.step = 0;
        s.looped = false;
        s.tunestart = s.nextat;
    }
    std::int64_t n = std::min<std::int64_t>(count, snapshotevery - at % snapshotevery);
    if (s.retuned) n = std::min(n, s.retuneat - at);
    if (s.fading) n = std::min(n, s.fadeend - at);
    s.synth.render(out, static_cast<int>(n), *this, false);
    addclicks(out, at, static_cast<int>(n));
    if (s.fading) {
        // A raised-cosine fade: no step at either end, so it does not click.
        for (std::int64_t k = std::max(at, s.fadestart); k < at + n; ++k) {
            const double x = static_cast<double>(k - s.fadestart) / fade_;
            out[k - at] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * x));
        }
    }
    return static_cast<int>(n);
}
