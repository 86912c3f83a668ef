#include "beepstream.h"

void BeepStream::prepare(const AudioOutput::Format& format) {
    synth_.emplace(format.rate);
    keylead_ = format.keylead;
    settledahead_ = format.settledahead;
    havelast_ = false;
    placedid_ = 0;
    lastend_ = {};
    lagsample_ = -1;
    awaitingreport_ = format.reportsheard;
    unpublished_ = 0;
}

std::int64_t BeepStream::place(const QueuedTone& tone) {
    const int rate = synth_->samplerate();
    const std::int64_t position = synth_->sampleposition();
    // How far after its call a tone after a silence is heard, on the sample timeline.
    const std::int64_t leadsamples = samplesin(delay, rate) + keylead_;
    std::int64_t start;
    // After a long silence the output's clock is the only one: the tone is heard a fixed
    // delay after the call.
    const std::int64_t afresh =
        std::max(heardsample_ + samplesin(tone.start - callbackstart_, rate) + leadsamples,
                 heardsample_ + settledahead_);
    if (havelast_ && tone.start - lastend_ < relativereach) {
        start = lastendsample_ + samplesin(tone.start - lastend_, rate);
        // A tone heard late (its stream was still opening) does not pass its lateness on
        // to the tones after it: the silence before the next takes it up.
        if (start - afresh > samplesin(catchupbeyond, rate)) start = std::max(afresh, lastendsample_);
    } else {
        start = afresh;
    }
    // One placed far ahead of the audio starts one delay from now.
    if (start > heardsample_ + leadsamples + samplesin(farahead, rate))
        start = std::max(position, heardsample_ + leadsamples);
    // A late tone (the device started late, the caller or the server stalled) starts at
    // once and whole, and the tones after it keep their places from where it is.
    meantstart_ = std::max(start, position);
    return meantstart_;
}

const SynthTone* BeepStream::peek() {
    const QueuedTone* tone = queue_.front();
    if (!tone) return nullptr;
    // A joined tone goes on from the one before it whether or not that was heard.
    if (holdingback_ && !(tone->chained && havelast_)) return nullptr;
    if (placedid_ != tone->id) {
        placedid_ = tone->id;
        const int rate = synth_->samplerate();
        peeked_.freqhz = tone->freqhz;
        peeked_.lengthsamples = samplesin(tone->duration, rate);
        peeked_.chained = tone->chained && havelast_;
        peeked_.startsample = peeked_.chained ? 0 : place(*tone);
        // How much later than the caller's start the tone is heard; a joined tone keeps
        // the lag of the one it joins.
        if (!peeked_.chained) {
            lagsample_ = meantstart_;
            lagstart_ = tone->start;
            estimatelag();
        }
        // Until the output has told when it plays, the lag is a guess: it is kept back.
        if (awaitingreport_)
            unpublished_ = tone->id;
        else
            published_.store(tone->id, std::memory_order_release);
    }
    return &peeked_;
}

void BeepStream::pop() {
    const QueuedTone& tone = *queue_.front();
    // A joined tone is meant to begin where the one before it was meant to end.
    lastendsample_ = (peeked_.chained ? lastendsample_ : meantstart_) + peeked_.lengthsamples;
    lastend_ = tone.end;
    lastjoined_ = peeked_.chained;
    havelast_ = true;
    queue_.pop();
}

bool BeepStream::render(float* out, int count, std::int64_t ahead) {
    callbackstart_ = Clock::now();
    synth_->setvoice(voice(), bank());
    // Samples that may never be heard carry on what sounds and the tones joined to it, but
    // begin nothing after a silence: such a tone waits for samples that will be heard.
    holdingback_ = ahead == AudioOutput::unknownahead;
    if (!holdingback_) heardsample_ = synth_->sampleposition() - ahead;
    estimatelag();
    // The next call can only come once the last one has returned: a busy machine may wake
    // it late, and a join that comes late by that much is still a join.
    const Clock::time_point returned{Clock::duration(lastreturn_.load(std::memory_order_acquire))};
    const bool hold =
        havelast_ &&
        (returned < lastend_ ? callbackstart_ < lastend_ + latereturn
                             : callbackstart_ < returned + (lastjoined_ ? holdopenjoined : holdopen));
    synth_->render(out, count, *this, hold);
    return !synth_->silent() || queue_.front();
}

void BeepStream::heardnow(std::int64_t heard) {
    callbackstart_ = Clock::now();
    heardsample_ = heard;
    holdingback_ = false;
    estimatelag();
    awaitingreport_ = false;
    if (unpublished_ != 0) published_.store(unpublished_, std::memory_order_release);
    unpublished_ = 0;
}

void BeepStream::estimatelag() {
    if (holdingback_ || lagsample_ < 0 ||
        lagsample_ < heardsample_ - samplesin(lagrefinedafter, synth_->samplerate()))
        return;
    const auto heard =
        callbackstart_ + Nanoseconds((lagsample_ - heardsample_) * 1'000'000'000 / synth_->samplerate());
    lag_.store((heard - lagstart_).count(), std::memory_order_relaxed);
}
