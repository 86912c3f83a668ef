#pragma once

#include <optional>

#include "outputstream.h"
#include "spscqueue.h"
#include "tone/tonesynth.h"

// A tone as the UI thread asks for it, on the caller's steady-clock timeline.
struct QueuedTone {
    std::uint64_t id;
    std::int32_t freqHz;
    std::chrono::nanoseconds duration;
    std::chrono::steady_clock::time_point start;  // when the caller's timeline has it begin
    std::chrono::steady_clock::time_point end;
    bool chained;
};

// The stream of single tones (typed keys, recording): the queue of tones from the UI thread,
// placed on the sample timeline one by one as the render function reaches them.
class BeepStream final : public OutputStream, SynthToneSource {
public:
    explicit BeepStream(const Buffering& buffering) : OutputStream(buffering) {}
    ~BeepStream() override { close(); }

    // UI thread: the producer side of the queue.
    void push(const QueuedTone& tone) { queue_.push(tone); }
    // Any thread: how much later than its start on the caller's timeline the tone `id` is
    // heard, once the audio thread has placed it (empty until then); the estimate may improve
    // until the tone is heard.
    std::optional<Nanoseconds> lagof(std::uint64_t id) const {
        if (published_.load(std::memory_order_acquire) < id) return std::nullopt;
        return Nanoseconds(lag_.load(std::memory_order_relaxed));
    }
    // UI thread: the call that asked for a tone has returned to its caller, at `moment`.
    void returned(Clock::time_point moment) {
        lastreturn_.store(moment.time_since_epoch().count(), std::memory_order_release);
    }

    void discardqueued() override { queue_.clear(); }
    void discardendedbefore(Clock::time_point moment) override {
        while (queue_.front() && queue_.front()->end < moment) queue_.pop();
    }
    bool hasqueued() const override { return queue_.front() != nullptr; }

private:
    static constexpr auto delay = liveDelay;
    // The audio keeps a tone sounding past its end only while the next call can still come
    // in time to join it, counted from the moment the call returned. After a lone tone,
    // shorter than the delay, so that a typed note is hardly stretched; after a joined one, as
    // long as a call may come and still be joined: a held key or chord goes on joining, and
    // the caller handles its input and paints between the calls (4 ms, at times 7 ms, on a
    // busy machine).
    static constexpr auto holdOpen = std::chrono::milliseconds(3);
    static constexpr auto holdOpenJoined = std::chrono::milliseconds(10);
    // A call still asleep this long after its tone's end has lost its join anyway.
    static constexpr auto lateReturn = std::chrono::milliseconds(50);
    // A tone after a silence shorter than this is placed at its distance from the previous
    // tone's end on the sample timeline: the tick that asked for it is precise, while the
    // times at which callbacks run are not. Over this span the two clocks do not drift apart.
    static constexpr auto relativeReach = std::chrono::seconds(2);
    // A tone placed at its distance from the previous one but later than this after where it
    // would be placed afresh is placed afresh, as far as the silence before it allows. More
    // than the callbacks' jitter, less than a stream's opening.
    static constexpr auto catchUpBeyond = std::chrono::milliseconds(8);
    // A tone placed further ahead of the audio than this (the clocks parted during a stall of
    // the sound server) starts afresh instead.
    static constexpr auto farAhead = std::chrono::milliseconds(60);
    // How long after a tone is heard a report may still tell when that was.
    static constexpr auto lagRefinedAfter = std::chrono::milliseconds(20);

    void prepare(const AudioOutput::Format& format) override {
        synth_.emplace(format.rate);
        keylead_ = format.keyLead;
        settledahead_ = format.settledAhead;
        havelast_ = false;
        placedid_ = 0;
        lastend_ = {};
        lagsample_ = -1;
        awaitingreport_ = format.reportsHeard;
        unpublished_ = 0;
    }
    // Where an unchained tone begins on the sample timeline, worked out once per tone.
    std::int64_t place(const QueuedTone& tone) {
        const int rate = synth_->samplerate();
        const std::int64_t position = synth_->sampleposition();
        // How far after its call a tone after a silence is heard, on the sample timeline.
        const std::int64_t leadSamples = samplesin(delay, rate) + keylead_;
        std::int64_t start;
        // After a long silence the output's clock is the only one: the tone is heard a fixed
        // delay after the call.
        const std::int64_t afresh =
            std::max(heardsample_ + samplesin(tone.start - callbackstart_, rate) + leadSamples,
                     heardsample_ + settledahead_);
        if (havelast_ && tone.start - lastend_ < relativeReach) {
            start = lastendsample_ + samplesin(tone.start - lastend_, rate);
            // A tone heard late (its stream was still opening) does not pass its lateness on
            // to the tones after it: the silence before the next takes it up.
            if (start - afresh > samplesin(catchUpBeyond, rate)) start = std::max(afresh, lastendsample_);
        } else {
            start = afresh;
        }
        // One placed far ahead of the audio starts one delay from now.
        if (start > heardsample_ + leadSamples + samplesin(farAhead, rate))
            start = std::max(position, heardsample_ + leadSamples);
        // A late tone (the device started late, the caller or the server stalled) starts at
        // once and whole, and the tones after it keep their places from where it is.
        meantstart_ = std::max(start, position);
        return meantstart_;
    }

    const SynthTone* peek() override {
        const QueuedTone* tone = queue_.front();
        if (!tone) return nullptr;
        // A joined tone goes on from the one before it whether or not that was heard.
        if (holdingback_ && !(tone->chained && havelast_)) return nullptr;
        if (placedid_ != tone->id) {
            placedid_ = tone->id;
            const int rate = synth_->samplerate();
            peeked_.freqHz = tone->freqHz;
            peeked_.lengthSamples = samplesin(tone->duration, rate);
            peeked_.chained = tone->chained && havelast_;
            peeked_.startSample = peeked_.chained ? 0 : place(*tone);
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
    void pop() override {
        const QueuedTone& tone = *queue_.front();
        // A joined tone is meant to begin where the one before it was meant to end.
        lastendsample_ = (peeked_.chained ? lastendsample_ : meantstart_) + peeked_.lengthSamples;
        lastend_ = tone.end;
        lastjoined_ = peeked_.chained;
        havelast_ = true;
        queue_.pop();
    }

    bool render(float* out, int count, std::int64_t ahead) override {
        callbackstart_ = Clock::now();
        synth_->setvoice(voice.load(std::memory_order_relaxed), bank.load(std::memory_order_relaxed));
        // Samples that may never be heard carry on what sounds and the tones joined to it, but
        // begin nothing after a silence: such a tone waits for samples that will be heard.
        holdingback_ = ahead == AudioOutput::unknownAhead;
        if (!holdingback_) heardsample_ = synth_->sampleposition() - ahead;
        estimatelag();
        // The next call can only come once the last one has returned: a busy machine may wake
        // it late, and a join that comes late by that much is still a join.
        const Clock::time_point returned{Clock::duration(lastreturn_.load(std::memory_order_acquire))};
        const bool hold =
            havelast_ &&
            (returned < lastend_ ? callbackstart_ < lastend_ + lateReturn
                                 : callbackstart_ < returned + (lastjoined_ ? holdOpenJoined : holdOpen));
        synth_->render(out, count, *this, hold);
        return !synth_->silent() || queue_.front();
    }

    // The output's timing report: more exact than what the last request knew, and the first
    // one often comes before the next request does.
    void heardnow(std::int64_t heard) override {
        callbackstart_ = Clock::now();
        heardsample_ = heard;
        holdingback_ = false;
        estimatelag();
        awaitingreport_ = false;
        if (unpublished_ != 0) published_.store(unpublished_, std::memory_order_release);
        unpublished_ = 0;
    }

    // When the last tone placed afresh is heard, from what is known of the output now: the
    // first request of a stream knows little of the server's latency, the next ones more, so
    // the estimate is made again until shortly after the tone is heard (a report of a moment
    // later still tells when it began, the stream having played on since).
    void estimatelag() {
        if (holdingback_ || lagsample_ < 0 ||
            lagsample_ < heardsample_ - samplesin(lagRefinedAfter, synth_->samplerate()))
            return;
        const auto heard =
            callbackstart_ + Nanoseconds((lagsample_ - heardsample_) * 1'000'000'000 / synth_->samplerate());
        lag_.store((heard - lagstart_).count(), std::memory_order_relaxed);
    }

    // A tone's whole length is known once it begins: the rest of it is queued at once, so
    // that a stall of the machine cannot break it; the short queue decides only when it
    // begins. A tone joined to it is written when the server next asks, still in time.
    std::int64_t queueahead() override { return synth_->tonesleft(); }

    SpscQueue<QueuedTone, 64> queue_;
    std::atomic<Clock::rep> lastreturn_{0};    // when the last call returned to its caller
    std::atomic<std::uint64_t> published_{0};  // the last tone placed
    std::int64_t lagsample_ = -1;              // where the last tone placed afresh begins
    Clock::time_point lagstart_{};             // and where its caller has it begin
    std::atomic<Nanoseconds::rep> lag_{std::chrono::nanoseconds(liveDelay).count()};

    // Render side, set up before each start while no render call runs.
    std::optional<ToneSynth> synth_;
    std::int64_t keylead_ = 0;
    std::int64_t settledahead_ = 0;
    Clock::time_point callbackstart_{};
    std::int64_t heardsample_ = 0;  // the sample being heard as the render call began
    bool holdingback_ = false;
    bool havelast_ = false;           // a tone was begun since the device opened
    bool lastjoined_ = false;         // that tone joined the one before it
    std::int64_t meantstart_ = 0;     // where the tone placed last was meant to begin
    std::int64_t lastendsample_ = 0;  // where the last tone begun was meant to end
    Clock::time_point lastend_{};     // the caller's end of the last tone begun
    std::uint64_t placedid_ = 0;
    bool awaitingreport_ = false;    // the output reports when it plays and has not yet
    std::uint64_t unpublished_ = 0;  // the last tone placed while awaiting that
    SynthTone peeked_;
};
