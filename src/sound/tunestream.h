#pragma once

#include <array>
#include <memory>
#include <optional>

#include "outputstream.h"
#include "spscqueue.h"
#include "tone/services.h"
#include "tone/tuneplayer.h"

// What the UI thread asks of a tune, with the moment it is meant for on the steady clock.
struct TuneCommand {
    enum Kind { Start, Stop, Retune, Loop } kind = Stop;
    std::shared_ptr<const Tune> tune;
    std::chrono::steady_clock::time_point at{};
    std::uint64_t id = 0;                  // a Start's, counted by the caller
    std::shared_ptr<const Tune> rounds{};  // a Retune's later rounds, when it loops
    bool loop = false;                     // a Loop's
};

// The stream of tunes: the whole of a tune is rendered ahead into the server's queue, and
// a command takes effect by writing over the queue from the moment it is meant for, or as
// soon after it as audio not yet heard allows.
class TuneStream final : public OutputStream {
public:
    // Audio this close to being heard is not written over: the write must reach the server
    // and the server take back what its sink has mixed already.
    static constexpr auto rewritemargin = std::chrono::milliseconds(8);
    // How much rendered audio the tune player can take back: more than the server holds.
    static constexpr double reachms = 600;

    explicit TuneStream(const Buffering& buffering) : OutputStream(buffering) {}
    ~TuneStream() override { close(); }

    // UI thread.
    void push(TuneCommand command) { commands_.push(std::move(command)); }

    // A tune that a lost device cut off goes on on its timeline, unheard, and takes the
    // commands given meanwhile, so that the next device plays on from where the tune is then.
    // Without one, what was asked is dropped.
    void withoutdevice() override;
    bool hasqueued() const override { return commands_.front() != nullptr; }
    bool awaitsdevice() const override { return holding_.load(); }

    // Any thread: the id of the last tune placed on the timeline, and when its first sample
    // is heard on the steady clock.
    std::uint64_t placedid() const { return placedid_.load(std::memory_order_acquire); }
    Clock::time_point placedat() const { return Clock::time_point(Clock::duration(placedat_.load())); }

private:
    bool rewinds() const override { return true; }
    void prepare(const AudioOutput::Format& format) override;

    // No render call runs: brings the player to the sample due `now` on the timeline it kept
    // when last heard, rendering unheard what the device did not play (or taking back what it
    // had queued and not played).
    void catchup(Clock::time_point now);

    // The commands waiting, applied where they are meant to take effect: the sample heard at
    // `now` is `heard` (on the player's count), and nothing before `earliest` can change.
    void apply(std::int64_t heard, Clock::time_point now, std::int64_t earliest);

    // The output counts its samples from its start, the player from its own: offset_ apart.
    std::int64_t rewind(std::int64_t heard, std::int64_t changeable, std::int64_t written) override;

    bool render(float* out, int count, std::int64_t ahead) override;

    // The tune plays on through samples the device passed over; commands wait for the next
    // render, which knows when its samples are heard.
    bool skips() const override { return true; }
    void skip(float* scratch, int count) override;

    SpscQueue<TuneCommand, 16> commands_;
    std::optional<TunePlayer> player_;
    std::atomic<std::uint64_t> placedid_{0};
    std::atomic<Clock::rep> placedat_{0};
    // The player's sample heard at lastheardat_, as the audio thread last learnt it; the
    // supervisor reads them once no render call runs.
    std::int64_t lastheard_ = 0;
    Clock::time_point lastheardat_{};
    std::int64_t offset_ = 0;  // the player's sample that is the output's first
    // A cut-off tune waits for a device: set by the supervisor, read by the UI thread too.
    std::atomic<bool> holding_{false};
};
