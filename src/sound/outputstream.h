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
    int sdlbuffersamples;                    // SDL: the device buffer
    std::chrono::microseconds pulsequeued;   // PulseAudio: audio kept queued at the server
    std::chrono::microseconds pulserequest;  // PulseAudio: how much it asks for at a time
    int pipewirequantum;                     // PipeWire: the samples the graph asks for at a time
    int pipewireextra;                       // PipeWire: samples kept queued beyond that
};

// A key's tone after a silence is heard this long after its call: the live stream places it
// there, so that the audio thread has it in hand before it renders that spot.
inline constexpr std::chrono::milliseconds livedelay{4};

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
    static constexpr auto stalllimit = std::chrono::milliseconds(1000);

    explicit OutputStream(const Buffering& buffering) : buffering(buffering) {}
    virtual ~OutputStream() = default;

    const Buffering& buffering;

    bool isopen() const { return open_.load(); }
    // The supervisor is opening it: its first render calls may already have run.
    bool isopening() const { return opening_.load(); }
    const char* outputname() const { return name_.load(); }
    // What the open stream keeps queued on its device: what a tone after a silence waits behind.
    std::chrono::microseconds queued() const { return std::chrono::microseconds(queuedus_.load()); }
    // Supervisor thread: the holes heard on the open stream so far (see AudioOutput::dropouts).
    std::uint64_t dropouts() const { return output_ ? output_->dropouts() : 0; }

    // The voice of tones that begin from now on, and an instrument's notes: set by the UI
    // thread, read by the audio.
    void setvoice(Voice voice, const NoteBank* bank) {
        bank_.store(bank);
        voice_.store(voice);
    }

    // Opened only to be ready for the first tone: closed again soon after, unless a tone comes.
    // Set by the caller that prepares, cleared by any that sounds.
    void setpreparing(bool preparing) { preparing_.store(preparing); }
    bool preparing() const { return preparing_.load(); }

    // What tests make a stream go through, as a slow device, a busy sound server or a stalled
    // machine would; nothing in use.
    struct Faults {
        std::atomic<Nanoseconds::rep> startdelay{
            0};  // an opened stream stays silent this long before it starts
        std::atomic<Nanoseconds::rep> closedelay{0};  // closing it takes this long
        std::atomic<Nanoseconds::rep> stallonce{0};   // its next render call is this late
    };
    Faults& faults() { return faults_; }

    // Supervisor thread: marks the stream as being opened, on one device or another, for the
    // time it is alive.
    struct Opening {
        explicit Opening(OutputStream& stream) : stream(stream) { stream.opening_.store(true); }
        ~Opening() { stream.opening_.store(false); }
        OutputStream& stream;
    };

    bool opendevice(std::unique_ptr<AudioOutput> output);

    void close();

    // Only while no device is open (none opened, or the one open was lost): no callback
    // runs, so the supervisor is the queue's one consumer for the moment. What was asked
    // meanwhile is dropped, unless the stream keeps it for the next device (awaitsdevice).
    virtual void withoutdevice() = 0;
    // Requests that were over before the device was asked to open, while there was none to
    // play them (the sound server was away): they are not played late as a backlog.
    virtual void discardendedbefore(Clock::time_point /*moment*/) {}
    virtual bool hasqueued() const = 0;
    // Whether the stream holds sound meant to be heard once a device is back: a tune the
    // device was lost in the middle of.
    virtual bool awaitsdevice() const { return false; }

    bool lost(std::uint64_t& seencallbacks, Clock::time_point& lastprogress) const;
    Nanoseconds silentfor() const {
        return Clock::now().time_since_epoch() - Nanoseconds(lastsound_.load(std::memory_order_relaxed));
    }

protected:
    Voice voice() const { return voice_.load(std::memory_order_relaxed); }
    const NoteBank* bank() const { return bank_.load(std::memory_order_relaxed); }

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
    static void callback(void* user, float* out, int count, std::int64_t ahead);
    static void skipcallback(void* user, float* scratch, int count);
    static std::int64_t aheadcallback(void* user) { return static_cast<OutputStream*>(user)->queueahead(); }
    static void heardcallback(void* user, std::int64_t heard) {
        static_cast<OutputStream*>(user)->heardnow(heard);
    }
    static std::int64_t rewindcallback(void* user, std::int64_t heard, std::int64_t changeable,
                                       std::int64_t written);

    std::atomic<Voice> voice_{Voice::Sine};
    std::atomic<const NoteBank*> bank_{nullptr};
    std::atomic<bool> preparing_{false};
    Faults faults_;
    std::unique_ptr<AudioOutput> output_;
    std::atomic<bool> open_{false};
    std::atomic<bool> opening_{false};
    std::atomic<bool> closing_{false};
    std::atomic<const char*> name_{""};
    std::atomic<std::int64_t> queuedus_{0};
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<Clock::rep> lastsound_{0};
};
