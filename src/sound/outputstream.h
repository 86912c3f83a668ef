#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "audiooutput.h"
#include "tone/notebank.h"
#include "tone/voice.h"

// How a stream buffers on each kind of output.
struct Buffering {
    int sdlBufferSamples;                    // SDL: the device buffer
    std::chrono::microseconds pulseQueued;   // PulseAudio: audio kept queued at the server
    std::chrono::microseconds pulseRequest;  // PulseAudio: how much it asks for at a time
    int pipewireQuantum;                     // PipeWire: the samples the graph asks for at a time
    int pipewireExtra;                       // PipeWire: samples kept queued beyond that
};

// A key's tone after a silence is heard this long after its call: the live stream places it
// there, so that the audio thread has it in hand before it renders that spot.
inline constexpr std::chrono::milliseconds liveDelay{4};

inline std::int64_t samplesin(std::chrono::nanoseconds span, int rate) {
    return span.count() * rate / 1'000'000'000;
}

// One output stream on a device: opening, closing and watching it. What it plays is up to
// the kind of stream: single tones as they are asked for, or whole tunes.
class OutputStream {
public:
    using Clock = std::chrono::steady_clock;
    using Nanoseconds = std::chrono::nanoseconds;
    // A device whose render function has not run for this long is taken as lost.
    static constexpr auto stallLimit = std::chrono::milliseconds(1000);

    explicit OutputStream(const Buffering& buffering) : buffering(buffering) {}
    virtual ~OutputStream() = default;

    const Buffering& buffering;

    bool isopen() const { return open_.load(); }
    // The supervisor is opening it: its first render calls may already have run.
    bool isopening() const { return opening_.load(); }
    const char* outputname() const { return name_.load(); }

    // The voice of tones that begin from now on: set by the UI thread, read by the audio.
    std::atomic<Voice> voice{Voice::Sine};
    std::atomic<const NoteBank*> bank{nullptr};  // an instrument's notes

    // Opened only to be ready for the first tone: closed again soon after, unless a tone comes.
    // Set by the caller that prepares, cleared by any that sounds.
    std::atomic<bool> preparing{false};

    // For tests: the next render call takes this long first, as a stalled machine would make
    // the audio thread late.
    std::atomic<Nanoseconds::rep> stallonce{0};

    // Supervisor thread, with the mutex held around the bookkeeping only.
    bool wanted = false;
    Nanoseconds startDelay{0};
    Nanoseconds closeDelay{0};

    // Supervisor thread: marks the stream as being opened, on one device or another, for the
    // time it is alive.
    struct Opening {
        explicit Opening(OutputStream& stream) : stream(stream) { stream.opening_.store(true); }
        ~Opening() { stream.opening_.store(false); }
        OutputStream& stream;
    };

    bool opendevice(std::unique_ptr<AudioOutput> output) {
        if (!output) return false;
        const std::optional<AudioOutput::Format> format =
            output->open({&OutputStream::callback, rewinds() ? &OutputStream::rewindcallback : nullptr,
                          &OutputStream::aheadcallback, &OutputStream::heardcallback,
                          skips() ? &OutputStream::skipcallback : nullptr, this});
        if (!format) return false;
        // No render call comes before the output starts, so its state is set here.
        prepare(*format);
        closing_.store(false);
        lastsound_.store(Clock::now().time_since_epoch().count());
        callbacks_.store(0);
        if (startDelay > Nanoseconds::zero()) std::this_thread::sleep_for(startDelay);
        if (!output->start()) return false;
        output_ = std::move(output);
        name_.store(output_->name());
        open_.store(true);
        return true;
    }

    void close() {
        // From here on the output plays silence: what is asked for now stays queued for the
        // next stream, instead of being taken by one that will not be heard.
        closing_.store(true);
        open_.store(false);
        name_.store("");
        if (output_ && closeDelay > Nanoseconds::zero()) std::this_thread::sleep_for(closeDelay);
        if (output_) output_->close();  // returns once no render call runs
        output_.reset();
    }

    // Only while the device is closed: no callback runs, so the supervisor is the queue's
    // one consumer for the moment.
    virtual void discardqueued() = 0;
    // Requests that were over before the device was asked to open, while there was none to
    // play them (the sound server was away): they are not played late as a backlog.
    virtual void discardendedbefore(Clock::time_point /*moment*/) {}
    virtual bool hasqueued() const = 0;
    // Whether the stream holds sound meant to be heard once a device is back: a tune the
    // device was lost in the middle of.
    virtual bool awaitsdevice() const { return false; }

    bool lost(std::uint64_t& seenCallbacks, Clock::time_point& lastProgress) const {
        const std::uint64_t callbacks = callbacks_.load(std::memory_order_relaxed);
        if (callbacks != seenCallbacks) {
            seenCallbacks = callbacks;
            lastProgress = Clock::now();
        }
        return output_->broken() || Clock::now() - lastProgress > stallLimit;
    }
    Nanoseconds silentfor() const {
        return Clock::now().time_since_epoch() - Nanoseconds(lastsound_.load(std::memory_order_relaxed));
    }

protected:
    virtual bool rewinds() const { return false; }
    virtual void prepare(const AudioOutput::Format& format) = 0;
    // Audio thread: renders `count` samples; true while anything sounds or is due.
    virtual bool render(float* out, int count, std::int64_t ahead) = 0;
    virtual std::int64_t rewind(std::int64_t /*heard*/, std::int64_t /*changeable*/, std::int64_t written) {
        return written;
    }
    // Audio thread, after the render calls of a request: samples more to queue at once.
    virtual std::int64_t queueahead() { return 0; }
    // Audio thread, between render calls: the output's fresh report of the sample heard now.
    virtual void heardnow(std::int64_t /*heard*/) {}
    // Whether the stream keeps its timeline through samples the device played on without.
    // Single tones do not need to: they place themselves afresh from what the device reports
    // at every render, so a key asked for during a stall still sounds whole.
    virtual bool skips() const { return false; }
    // Audio thread, before a render call: `count` samples of the timeline that the device
    // played on without, rendered into `scratch` and never heard, so that what follows keeps
    // its place.
    virtual void skip(float* /*scratch*/, int /*count*/) {}

private:
    static void callback(void* user, float* out, int count, std::int64_t ahead) {
        auto* self = static_cast<OutputStream*>(user);
        if (self->closing_.load(std::memory_order_acquire)) {
            std::fill(out, out + count, 0.0f);
            return;
        }
        if (self->stallonce.load(std::memory_order_relaxed) != 0)
            std::this_thread::sleep_for(Nanoseconds(self->stallonce.exchange(0)));
        const Clock::time_point now = Clock::now();
        if (self->render(out, count, ahead))
            self->lastsound_.store(now.time_since_epoch().count(), std::memory_order_relaxed);
        self->callbacks_.fetch_add(1, std::memory_order_relaxed);
    }
    static void skipcallback(void* user, float* scratch, int count) {
        auto* self = static_cast<OutputStream*>(user);
        if (!self->closing_.load(std::memory_order_acquire)) self->skip(scratch, count);
    }
    static std::int64_t aheadcallback(void* user) { return static_cast<OutputStream*>(user)->queueahead(); }
    static void heardcallback(void* user, std::int64_t heard) {
        static_cast<OutputStream*>(user)->heardnow(heard);
    }
    static std::int64_t rewindcallback(void* user, std::int64_t heard, std::int64_t changeable,
                                       std::int64_t written) {
        auto* self = static_cast<OutputStream*>(user);
        if (self->closing_.load(std::memory_order_acquire)) return written;
        return self->rewind(heard, changeable, written);
    }

    std::unique_ptr<AudioOutput> output_;
    std::atomic<bool> open_{false};
    std::atomic<bool> opening_{false};
    std::atomic<bool> closing_{false};
    std::atomic<const char*> name_{""};
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<Clock::rep> lastsound_{0};
};
