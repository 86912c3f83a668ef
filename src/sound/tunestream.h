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
    static constexpr auto rewriteMargin = std::chrono::milliseconds(8);
    // How much rendered audio the tune player can take back: more than the server holds.
    static constexpr double reachMs = 600;

    explicit TuneStream(const Buffering& buffering) : OutputStream(buffering) {}
    ~TuneStream() override { close(); }

    // UI thread.
    void push(TuneCommand command) { commands_.push(std::move(command)); }

    // Supervisor thread, while no device is open. A tune that a lost device cut off goes on
    // on its timeline, unheard, and takes the commands given meanwhile where they are meant,
    // so that the next device plays on from where the tune is then. Without one, what was
    // asked is dropped.
    void discardqueued() override {
        if (!player_ || lastheardat_ == Clock::time_point{}) {
            commands_.clear();
            return;
        }
        const Clock::time_point now = Clock::now();
        catchup(now);
        player_->setvoice(voice.load(std::memory_order_relaxed), bank.load(std::memory_order_relaxed));
        apply(player_->position(), now, player_->position());
        holding_.store(!player_->silent());
    }
    bool hasqueued() const override { return commands_.front() != nullptr; }
    bool awaitsdevice() const override { return holding_.load(); }

    // Any thread: the id of the last tune placed on the timeline, and when its first sample
    // is heard on the steady clock.
    std::uint64_t placedid() const { return placedid_.load(std::memory_order_acquire); }
    Clock::time_point placedat() const { return Clock::time_point(Clock::duration(placedat_.load())); }

private:
    bool rewinds() const override { return true; }
    void prepare(const AudioOutput::Format& format) override {
        // A new stream counts its samples from zero. A tune cut off by a lost device plays on
        // from the sample of it due now, which the new stream's first sample becomes.
        holding_.store(false);
        if (player_ && player_->samplerate() == format.rate && !player_->silent() &&
            lastheardat_ != Clock::time_point{}) {
            // Should the output then fail to start, the tune goes on from here unheard.
            catchup(Clock::now());
            offset_ = player_->position();
        } else {
            player_.emplace(format.rate, reachMs);
            offset_ = 0;
            lastheardat_ = {};
        }
    }

    // No render call runs: brings the player to the sample due `now` on the timeline it kept
    // when last heard, rendering unheard what the device did not play (or taking back what it
    // had queued and not played).
    void catchup(Clock::time_point now) {
        const std::int64_t target = lastheard_ + samplesin(now - lastheardat_, player_->samplerate());
        if (target < player_->position()) {
            if (target >= player_->earliest()) player_->rewind(target);
        } else {
            std::array<float, 4096> scratch;
            while (player_->position() < target && !player_->silent()) {
                const auto n =
                    static_cast<int>(std::min<std::int64_t>(target - player_->position(), scratch.size()));
                player_->render(scratch.data(), n);
            }
        }
        lastheard_ = player_->position();
        lastheardat_ = now;
    }

    // The commands waiting, applied where they are meant to take effect: the sample heard at
    // `now` is `heard` (on the player's count), and nothing before `earliest` can change.
    void apply(std::int64_t heard, Clock::time_point now, std::int64_t earliest) {
        while (const TuneCommand* command = commands_.front()) {
            const int rate = player_->samplerate();
            const std::int64_t meant = heard + samplesin(command->at - now, rate);
            const std::int64_t from =
                std::max(meant - (command->kind == TuneCommand::Start ? player_->fadesamples() : 0),
                         std::max(earliest, player_->earliest()));
            if (from < player_->position()) player_->rewind(from);
            switch (command->kind) {
                case TuneCommand::Start: {
                    const std::int64_t begins = player_->start(command->tune, std::max(meant, from));
                    const auto heardat =
                        now + std::chrono::nanoseconds((begins - heard) * 1'000'000'000 / rate);
                    placedat_.store(heardat.time_since_epoch().count());
                    placedid_.store(command->id, std::memory_order_release);
                    break;
                }
                case TuneCommand::Stop: player_->stop(std::max(meant, from)); break;
                case TuneCommand::Retune:
                    player_->retune(command->tune, std::max(meant, from), command->rounds);
                    break;
                case TuneCommand::Loop: player_->setloop(command->loop); break;
            }
            commands_.pop();
        }
    }

    // The output counts its samples from its start, the player from its own: offset_ apart.
    std::int64_t rewind(std::int64_t heard, std::int64_t changeable, std::int64_t written) override {
        const Clock::time_point now = Clock::now();
        lastheard_ = heard + offset_;
        lastheardat_ = now;
        if (!commands_.front()) return written;
        player_->setvoice(voice.load(std::memory_order_relaxed), bank.load(std::memory_order_relaxed));
        apply(heard + offset_, now, changeable + offset_ + samplesin(rewriteMargin, player_->samplerate()));
        return player_->position() - offset_;
    }

    bool render(float* out, int count, std::int64_t ahead) override {
        player_->setvoice(voice.load(std::memory_order_relaxed), bank.load(std::memory_order_relaxed));
        const std::int64_t position = player_->position();
        const std::int64_t heard = ahead == AudioOutput::unknownAhead ? position : position - ahead;
        const Clock::time_point now = Clock::now();
        lastheard_ = heard;
        lastheardat_ = now;
        // Commands not applied by writing over the queue take effect from here on.
        if (commands_.front()) apply(heard, now, position);
        player_->render(out, count);
        return !player_->silent() || commands_.front();
    }

    // The tune plays on through samples the device passed over; commands wait for the next
    // render, which knows when its samples are heard.
    bool skips() const override { return true; }
    void skip(float* scratch, int count) override {
        player_->setvoice(voice.load(std::memory_order_relaxed), bank.load(std::memory_order_relaxed));
        player_->render(scratch, count);
    }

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
