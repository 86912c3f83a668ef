#pragma once

#include <optional>

#include "outputstream.h"
#include "spscqueue.h"
#include "tone/tonesynth.h"

// A tone as the UI thread asks for it, on the caller's steady-clock timeline.
struct QueuedTone {
    std::uint64_t id;
    std::int32_t freqhz;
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

    void withoutdevice() override { queue_.clear(); }
    void discardendedbefore(Clock::time_point moment) override {
        while (queue_.front() && queue_.front()->end < moment) queue_.pop();
    }
    bool hasqueued() const override { return queue_.front() != nullptr; }

private:
    static constexpr auto delay = livedelay;
    // The audio keeps a tone sounding past its end only while the next call can still come
    // in time to join it, counted from the moment the call returned. After a lone tone,
    // shorter than the delay, so that a typed note is hardly stretched; after a joined one, as
    // long as a call may come and still be joined: a held key or chord goes on joining, and
    // the caller handles its input and paints between the calls (4 ms, at times 7 ms, on a
    // busy machine).
    static constexpr auto holdopen = std::chrono::milliseconds(3);
    static constexpr auto holdopenjoined = std::chrono::milliseconds(10);
    // A call still asleep this long after its tone's end has lost its join anyway.
    static constexpr auto latereturn = std::chrono::milliseconds(50);
    // A tone after a silence shorter than this is placed at its distance from the previous
    // tone's end on the sample timeline: the tick that asked for it is precise, while the
    // times at which callbacks run are not. Over this span the two clocks do not drift apart.
    static constexpr auto relativereach = std::chrono::seconds(2);
    // A tone placed at its distance from the previous one but later than this after where it
    // would be placed afresh is placed afresh, as far as the silence before it allows. More
    // than the callbacks' jitter, less than a stream's opening.
    static constexpr auto catchupbeyond = std::chrono::milliseconds(8);
    // A tone placed further ahead of the audio than this (the clocks parted during a stall of
    // the sound server) starts afresh instead.
    static constexpr auto farahead = std::chrono::milliseconds(60);
    // How long after a tone is heard a report may still tell when that was.
    static constexpr auto lagrefinedafter = std::chrono::milliseconds(20);

    void prepare(const AudioOutput::Format& format) override;
    // Where an unchained tone begins on the sample timeline, worked out once per tone.
    std::int64_t place(const QueuedTone& tone);

    const SynthTone* peek() override;
    void pop() override;

    bool render(float* out, int count, std::int64_t ahead) override;

    // The output's timing report: more exact than what the last request knew, and the first
    // one often comes before the next request does.
    void heardnow(std::int64_t heard) override;

    // When the last tone placed afresh is heard, from what is known of the output now: the
    // first request of a stream knows little of the server's latency, the next ones more, so
    // the estimate is made again until shortly after the tone is heard (a report of a moment
    // later still tells when it began, the stream having played on since).
    void estimatelag();

    // A tone's whole length is known once it begins: the rest of it is queued at once, so
    // that a stall of the machine cannot break it; the short queue decides only when it
    // begins. A tone joined to it is written when the server next asks, still in time.
    std::int64_t queueahead() override { return synth_->tonesleft(); }

    SpscQueue<QueuedTone, 64> queue_;
    std::atomic<Clock::rep> lastreturn_{0};    // when the last call returned to its caller
    std::atomic<std::uint64_t> published_{0};  // the last tone placed
    std::int64_t lagsample_ = -1;              // where the last tone placed afresh begins
    Clock::time_point lagstart_{};             // and where its caller has it begin
    std::atomic<Nanoseconds::rep> lag_{std::chrono::nanoseconds(livedelay).count()};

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
