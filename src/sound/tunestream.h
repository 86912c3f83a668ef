#pragma once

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
    std::uint64_t id = 0;      // a Start's, counted by the caller
    std::shared_ptr<const Tune> rounds;  // a Retune's later rounds, when it loops
    bool loop = false;                   // a Loop's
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

    void discardqueued() override { commands_.clear(); }
    bool hasqueued() const override { return commands_.front() != nullptr; }

    // Any thread: the id of the last tune placed on the timeline, and when its first sample
    // is heard on the steady clock.
    std::uint64_t placedid() const { return placedid_.load(std::memory_order_acquire); }
    Clock::time_point placedat() const { return Clock::time_point(Clock::duration(placedat_.load())); }

private:
    bool rewinds() const override { return true; }
    void prepare(const AudioOutput::Format& format) override {
        // A new stream counts its samples from zero; a tune cut off by a lost device is over.
        player_.emplace(format.rate, reachMs);
    }

    // The commands waiting, applied where they are meant to take effect: the sample heard at
    // `now` is `heard` (on the player's count), and nothing before `earliest` can change.
    void apply(std::int64_t heard, Clock::time_point now, std::int64_t earliest) {
        while (const TuneCommand* command = commands_.front()) {
            const int rate = player_->samplerate();
            const std::int64_t meant = heard + samplesin(command->at - now, rate);
            const std::int64_t from = std::max(meant - (command->kind == TuneCommand::Start ? player_->fadesamples() : 0),
                                               std::max(earliest, player_->earliest()));
            if (from < player_->position()) player_->rewind(from);
            switch (command->kind) {
                case TuneCommand::Start: {
                    const std::int64_t begins = player_->start(command->tune, std::max(meant, from));
                    const auto heardat = now + std::chrono::nanoseconds((begins - heard) * 1'000'000'000 / rate);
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

    std::int64_t rewind(std::int64_t heard, std::int64_t changeable, std::int64_t written) override {
        if (!commands_.front()) return written;
        player_->setvoice(voice.load(std::memory_order_relaxed), bank.load(std::memory_order_relaxed));
        apply(heard, Clock::now(), changeable + samplesin(rewriteMargin, player_->samplerate()));
        return player_->position();
    }

    bool render(float* out, int count, std::int64_t ahead) override {
        player_->setvoice(voice.load(std::memory_order_relaxed), bank.load(std::memory_order_relaxed));
        // Commands not applied by writing over the queue take effect from here on.
        if (commands_.front()) {
            const std::int64_t position = player_->position();
            apply(ahead == AudioOutput::unknownAhead ? position : position - ahead, Clock::now(), position);
        }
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
};
