#include "devicetoneservice.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "audiooutput.h"
#include "pulseoutput.h"
#include "sdloutput.h"
#include "spscqueue.h"
#include "tone/tonesynth.h"
#include "tone/tuneplayer.h"

namespace {
using namespace std::chrono_literals;
using Nanoseconds = std::chrono::nanoseconds;
using Clock = DeviceToneService::Clock;

// How each stream buffers. Live keys: the least that plays cleanly, for the shortest way
// from a key to its sound. Tunes: enough queued at the server to ride out a stall of the
// whole machine (this one stalls for up to 100 ms every two minutes); a tune starts, stops
// and changes at once all the same, by writing over what is queued.
struct Buffering {
    int sdlBufferSamples;                    // SDL: the device buffer
    std::chrono::microseconds pulseQueued;   // PulseAudio: audio kept queued at the server
    std::chrono::microseconds pulseRequest;  // PulseAudio: how much it asks for at a time
    // A tone after a long silence starts as soon as the output can play it, rather than a
    // fixed time after its call that leaves room for every later tone of a run.
    bool soonest;
    // How far past the output's reach a tone after a long silence is placed, so that the
    // audio thread has it in hand before it renders that spot.
    std::chrono::milliseconds margin;
};
constexpr Buffering liveBuffering{256, 10000us, 2500us, true, 4ms};
constexpr Buffering tuneBuffering{1024, 250000us, 5000us, true, 0ms};
// Audio this close to being heard is not written over: the write must reach the server and
// the server take back what its sink has mixed already.
constexpr auto rewriteMargin = 8ms;
// How much rendered audio the tune player can take back: more than the server holds.
constexpr double tuneReachMs = 600;
// From a Go! to the first sample of its tune: a request of the stream, the rewrite margin,
// the fade of a tune that still sounds, and a little slack.
constexpr auto tuneLead = 5ms + rewriteMargin + std::chrono::milliseconds(int(TunePlayer::fadeMs)) + 3ms;
constexpr auto healthCheckPeriod = 200ms;
// While no device opens, tones that are wanted try again this often.
constexpr auto retryPeriod = 500ms;
// A device whose callback has not run for this long is taken as lost.
constexpr auto stallLimit = 1000ms;
// The audio keeps a tone sounding past its end only while the next call can still come
// in time to join it; shorter than any stream's margin, so a lone note is never stretched.
constexpr auto holdOpen = 3ms;
// A tone after a silence shorter than this is placed at its distance from the previous
// tone's end on the sample timeline: the tick that asked for it is precise, while the times
// at which callbacks run are not. Over this span the two clocks do not drift apart.
constexpr auto relativeReach = 2s;
// A tone placed further ahead of the audio than this (the clocks parted during a stall of
// the sound server) starts afresh instead.
constexpr auto farAhead = 60ms;

struct QueuedTone {
    std::uint64_t id;
    std::int32_t freqHz;
    Nanoseconds duration;
    DeviceToneService::Clock::time_point start;  // when the caller's timeline has it begin
    DeviceToneService::Clock::time_point end;
    bool chained;
};

std::int64_t samplesin(Nanoseconds span, int rate) { return span.count() * rate / 1'000'000'000; }

}  // namespace

// One output stream on a device: opening, closing and watching it. What it plays is up to
// the kind of stream: single tones as they are asked for, or whole tunes.
class DeviceToneService::Stream {
public:
    explicit Stream(const Buffering& buffering) : buffering(buffering) {}
    virtual ~Stream() = default;

    const Buffering& buffering;

    bool isopen() const { return open_.load(); }
    const char* outputname() const { return name_.load(); }

    // Supervisor thread, with the mutex held around the bookkeeping only.
    bool wanted = false;
    Nanoseconds startDelay{0};

    bool opendevice(std::unique_ptr<AudioOutput> output) {
        if (!output) return false;
        const std::optional<AudioOutput::Format> format =
            output->open(&Stream::callback, rewinds() ? &Stream::rewindcallback : nullptr, this);
        if (!format) return false;
        // No render call comes before the output starts, so its state is set here.
        prepare(*format);
        lastSound_.store(Clock::now().time_since_epoch().count());
        callbacks_.store(0);
        if (startDelay > Nanoseconds::zero()) std::this_thread::sleep_for(startDelay);
        if (!output->start()) return false;
        output_ = std::move(output);
        name_.store(output_->name());
        open_.store(true);
        return true;
    }

    void close() {
        open_.store(false);
        name_.store("");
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

    bool lost(std::uint64_t& seenCallbacks, Clock::time_point& lastProgress) const {
        const std::uint64_t callbacks = callbacks_.load(std::memory_order_relaxed);
        if (callbacks != seenCallbacks) {
            seenCallbacks = callbacks;
            lastProgress = Clock::now();
        }
        return output_->broken() || Clock::now() - lastProgress > stallLimit;
    }
    Nanoseconds silentfor() const {
        return Clock::now().time_since_epoch() - Nanoseconds(lastSound_.load(std::memory_order_relaxed));
    }

protected:
    virtual bool rewinds() const { return false; }
    virtual void prepare(const AudioOutput::Format& format) = 0;
    // Audio thread: renders `count` samples; true while anything sounds or is due.
    virtual bool render(float* out, int count, std::int64_t ahead) = 0;
    virtual std::int64_t rewind(std::int64_t /*heard*/, std::int64_t written) { return written; }

private:
    static void callback(void* user, float* out, int count, std::int64_t ahead) {
        auto* self = static_cast<Stream*>(user);
        const Clock::time_point now = Clock::now();
        if (self->render(out, count, ahead))
            self->lastSound_.store(now.time_since_epoch().count(), std::memory_order_relaxed);
        self->callbacks_.fetch_add(1, std::memory_order_relaxed);
    }
    static std::int64_t rewindcallback(void* user, std::int64_t heard, std::int64_t written) {
        return static_cast<Stream*>(user)->rewind(heard, written);
    }

    std::unique_ptr<AudioOutput> output_;
    std::atomic<bool> open_{false};
    std::atomic<const char*> name_{""};
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<Clock::rep> lastSound_{0};
};

namespace {
// The stream of single tones (typed keys, recording): the queue of tones from the UI thread,
// placed on the sample timeline one by one as the render function reaches them.
class BeepStream final : public DeviceToneService::Stream, SynthToneSource {
public:
    explicit BeepStream(const Buffering& buffering) : Stream(buffering) {}
    ~BeepStream() override { close(); }

    // UI thread: the producer side of the queue.
    void push(const QueuedTone& tone) { queue_.push(tone); }

    void discardqueued() override { queue_.clear(); }
    void discardendedbefore(Clock::time_point moment) override {
        while (queue_.front() && queue_.front()->end < moment) queue_.pop();
    }
    bool hasqueued() const override { return queue_.front() != nullptr; }

private:
    void prepare(const AudioOutput::Format& format) override {
        synth_.emplace(format.rate);
        delay_ = (buffering.soonest ? Nanoseconds::zero() : format.lead) + buffering.margin;
        haveLast_ = false;
        placedId_ = 0;
        lastEnd_ = {};
    }
    // Where an unchained tone begins on the sample timeline, worked out once per tone.
    std::int64_t place(const QueuedTone& tone) {
        const int rate = synth_->sampleRate();
        const std::int64_t position = synth_->samplePosition();
        std::int64_t start;
        if (haveLast_ && tone.start - lastEnd_ < relativeReach) {
            start = lastEndSample_ + samplesin(tone.start - lastEnd_, rate);
        } else {
            // After a long silence the output's clock is the only one: the tone is heard a
            // fixed delay after the call.
            start = heardSample_ + samplesin(tone.start + delay_ - callbackStart_, rate);
        }
        // One placed far ahead of the audio starts one delay from now.
        if (start > heardSample_ + samplesin(delay_ + farAhead, rate))
            start = std::max(position, heardSample_ + samplesin(delay_, rate));
        // A late tone (the device started late, the caller or the server stalled) starts at
        // once and whole. The tones after it keep their places, measured from where it was
        // meant to be; on a stream that plays each tone as soon as it can, from where it is.
        meantStart_ = buffering.soonest ? std::max(start, position) : start;
        return std::max(start, position);
    }

    const SynthTone* peek() override {
        const QueuedTone* tone = queue_.front();
        if (!tone) return nullptr;
        // A joined tone goes on from the one before it whether or not that was heard.
        if (holdingBack_ && !(tone->chained && haveLast_)) return nullptr;
        if (placedId_ != tone->id) {
            placedId_ = tone->id;
            const int rate = synth_->sampleRate();
            peeked_.freqHz = tone->freqHz;
            peeked_.lengthSamples = samplesin(tone->duration, rate);
            peeked_.chained = tone->chained && haveLast_;
            peeked_.startSample = peeked_.chained ? 0 : place(*tone);
        }
        return &peeked_;
    }
    void pop() override {
        const QueuedTone& tone = *queue_.front();
        // A joined tone is meant to begin where the one before it was meant to end.
        lastEndSample_ = (peeked_.chained ? lastEndSample_ : meantStart_) + peeked_.lengthSamples;
        lastEnd_ = tone.end;
        haveLast_ = true;
        queue_.pop();
    }

    bool render(float* out, int count, std::int64_t ahead) override {
        callbackStart_ = Clock::now();
        // Samples that may never be heard carry on what sounds and the tones joined to it, but
        // begin nothing after a silence: such a tone waits for samples that will be heard.
        holdingBack_ = ahead == AudioOutput::unknownAhead;
        if (!holdingBack_) heardSample_ = synth_->samplePosition() - ahead;
        const bool hold = haveLast_ && callbackStart_ < lastEnd_ + holdOpen;
        synth_->render(out, count, *this, hold);
        return !synth_->silent() || queue_.front();
    }

    SpscQueue<QueuedTone, 64> queue_;

    // Render side, set up before each start while no render call runs.
    std::optional<ToneSynth> synth_;
    Nanoseconds delay_{0};  // from a call to the sound of a tone after a long silence
    Clock::time_point callbackStart_{};
    std::int64_t heardSample_ = 0;  // the sample being heard as the render call began
    bool holdingBack_ = false;
    bool haveLast_ = false;           // a tone was begun since the device opened
    std::int64_t meantStart_ = 0;     // where the tone placed last was meant to begin
    std::int64_t lastEndSample_ = 0;  // where the last tone begun was meant to end
    Clock::time_point lastEnd_{};     // the caller's end of the last tone begun
    std::uint64_t placedId_ = 0;
    SynthTone peeked_;
};

}  // namespace

// What the UI thread asks of a tune, with the moment it is meant for on the steady clock.
struct TuneCommand {
    enum Kind { Start, Stop, Retune } kind = Stop;
    std::shared_ptr<const Tune> tune;
    DeviceToneService::Clock::time_point at{};
};

namespace {

// The stream of tunes: the whole of a tune is rendered ahead into the server's queue, and
// a command takes effect by writing over the queue from the moment it is meant for, or as
// soon after it as audio not yet heard allows.
class TuneStream final : public DeviceToneService::Stream {
public:
    explicit TuneStream(const Buffering& buffering) : Stream(buffering) {}
    ~TuneStream() override { close(); }

    // UI thread.
    void push(TuneCommand command) { commands_.push(std::move(command)); }

    void discardqueued() override { commands_.clear(); }
    bool hasqueued() const override { return commands_.front() != nullptr; }

private:
    bool rewinds() const override { return true; }
    void prepare(const AudioOutput::Format& format) override {
        // A new stream counts its samples from zero; a tune cut off by a lost device is over.
        player_.emplace(format.rate, tuneReachMs);
    }

    // The commands waiting, applied where they are meant to take effect: the sample heard at
    // `now` is `heard` (on the player's count), and nothing before `earliest` can change.
    void apply(std::int64_t heard, Clock::time_point now, std::int64_t earliest) {
        while (const TuneCommand* command = commands_.front()) {
            const int rate = player_->sampleRate();
            const std::int64_t meant = heard + samplesin(command->at - now, rate);
            const std::int64_t from = std::max(meant - (command->kind == TuneCommand::Start ? player_->fadesamples() : 0),
                                               std::max(earliest, player_->earliest()));
            if (from < player_->position()) player_->rewind(from);
            switch (command->kind) {
                case TuneCommand::Start: player_->start(command->tune, std::max(meant, from)); break;
                case TuneCommand::Stop: player_->stop(std::max(meant, from)); break;
                case TuneCommand::Retune: player_->retune(command->tune, std::max(meant, from)); break;
            }
            commands_.pop();
        }
    }

    std::int64_t rewind(std::int64_t heard, std::int64_t written) override {
        if (!commands_.front()) return written;
        apply(heard, Clock::now(), heard + samplesin(rewriteMargin, player_->sampleRate()));
        return player_->position();
    }

    bool render(float* out, int count, std::int64_t ahead) override {
        // Commands not applied by writing over the queue take effect from here on.
        if (commands_.front()) {
            const std::int64_t position = player_->position();
            apply(ahead == AudioOutput::unknownAhead ? position : position - ahead, Clock::now(), position);
        }
        player_->render(out, count);
        return !player_->silent() || commands_.front();
    }

    SpscQueue<TuneCommand, 16> commands_;
    std::optional<TunePlayer> player_;
};
}  // namespace

DeviceToneService::DeviceToneService()
    : pulse_(std::make_unique<PulseAudio>()),
      sdl_(std::make_unique<SdlAudio>()),
      live_(std::make_unique<BeepStream>(liveBuffering)),
      tune_(std::make_unique<TuneStream>(tuneBuffering)) {
    supervisor_ = std::thread([this] { supervise(); });
}

DeviceToneService::~DeviceToneService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    supervisor_.join();
}

void DeviceToneService::supervise() {
    std::unique_lock lock(mutex_);
    Stream* const streams[] = {live_.get(), tune_.get()};
    std::uint64_t seenCallbacks[2] = {0, 0};
    Clock::time_point lastProgress[2] = {};
    bool failed = false;  // the last attempt to open failed: wait before the next
    Clock::time_point lastAttempt{};
    while (!stopping_) {
        bool lost = false;
        for (int i = 0; i < 2 && !lost; ++i) {
            Stream& stream = *streams[i];
            if (stream.isopen()) {
                stream.wanted = false;
                lost = stream.lost(seenCallbacks[i], lastProgress[i]);
                if (!lost && stream.silentfor() > idleClose) {
                    lock.unlock();
                    stream.close();
                    lock.lock();
                    // A tone queued while the device was closing opens it again.
                    stream.wanted = stream.wanted || stream.hasqueued();
                }
            } else if (stream.wanted && (!failed || Clock::now() - lastAttempt >= retryPeriod)) {
                stream.wanted = false;
                stream.startDelay = startDelay_;
                stream.discardendedbefore(Clock::now());
                lock.unlock();
                const bool opened = open(stream);
                if (!opened) stream.discardqueued();
                lock.lock();
                failed = !opened;
                lastAttempt = Clock::now();
                seenCallbacks[i] = 0;
                lastProgress[i] = lastAttempt;
                wake_.notify_all();
            }
        }
        if (lost) {
            lock.unlock();
            for (Stream* stream : streams) {
                stream->close();
                stream->discardqueued();
            }
            sdl_->restart();
            lock.lock();
            failed = true;
            lastAttempt = Clock::now();
            wake_.notify_all();
        }
        const bool anyOpen = live_->isopen() || tune_->isopen();
        const bool anyWanted = live_->wanted || tune_->wanted;
        const auto until = anyOpen               ? Clock::now() + healthCheckPeriod
                           : anyWanted && failed ? lastAttempt + retryPeriod
                                                 : Clock::time_point::max();
        const std::uint64_t seen = wants_;
        wake_.wait_until(lock, until, [&] { return stopping_ || wants_ != seen; });
    }
    lock.unlock();
    for (Stream* stream : streams) stream->close();
}

bool DeviceToneService::open(Stream& stream) {
    // A PulseAudio server (or PipeWire's PulseAudio service) gets a stream of its own, which
    // keeps its timeline through a dropout. SDL covers every other sound system, and plays
    // whenever a user names a driver for it.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool tryPulse = !driver || !*driver;
    if (tryPulse &&
        stream.opendevice(pulse_->output(stream.buffering.pulseQueued, stream.buffering.pulseRequest)))
        return true;
    if (stream.opendevice(sdl_->output(stream.buffering.sdlBufferSamples))) return true;
    sdl_->restart();
    return false;
}

DeviceToneService::Stream& DeviceToneService::stream(StreamKind kind) const {
    return kind == StreamKind::Tune ? *tune_ : *live_;
}

void DeviceToneService::want(Stream& stream) {
    std::lock_guard lock(mutex_);
    stream.wanted = true;
    ++wants_;
    wake_.notify_all();
}

bool DeviceToneService::isplaying(StreamKind kind) const { return stream(kind).isopen(); }

std::string DeviceToneService::outputname(StreamKind kind) const { return stream(kind).outputname(); }

void DeviceToneService::setstartdelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    startDelay_ = delay;
}

bool DeviceToneService::waitforDevice(std::chrono::milliseconds timeout, StreamKind kind) {
    Stream& wanted = stream(kind);
    want(wanted);
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [&] { return wanted.isopen(); });
}

void DeviceToneService::Beep(std::int32_t freqHz, std::int32_t durationMs) {
    if (durationMs <= 0) return;
    auto& stream = static_cast<BeepStream&>(*live_);
    const Clock::time_point now = Clock::now();
    // Joined to the previous tone when it comes just as that one ends.
    const bool chained = now >= lastEnd_ && now - lastEnd_ <= chainSlack;
    // A late tick's tone after a silence starts when the tick was due, but never before the
    // previous tone's end.
    const Clock::time_point due = std::exchange(tickDue_, Clock::time_point{});
    const bool onTick = now >= due && now - due <= tickSlack && due >= lastEnd_;
    const Clock::time_point start = chained ? lastEnd_ : onTick ? due : now;
    const Nanoseconds duration = std::chrono::milliseconds(durationMs);
    const Clock::time_point end = start + duration;
    const std::int32_t freq = freqHz >= lowestaudibleHz ? freqHz : 0;
    stream.push({nextId_++, freq, duration, start, end, chained});
    if (!stream.isopen()) want(stream);
    std::this_thread::sleep_until(end);
    lastEnd_ = end;
}

DeviceToneService::Clock::time_point DeviceToneService::playtune(std::shared_ptr<const Tune> tune) {
    // The tune is heard a fixed lead after the call, whether it replaces another or not; a
    // stream that has to open first begins it as soon as it can.
    const Clock::time_point first = Clock::now() + tuneLead;
    tunecommand({TuneCommand::Start, std::move(tune), first});
    return first;
}

void DeviceToneService::retune(std::shared_ptr<const Tune> tune) {
    tunecommand({TuneCommand::Retune, std::move(tune), Clock::now()});
}

void DeviceToneService::stoptune() { tunecommand({TuneCommand::Stop, nullptr, Clock::now()}); }

void DeviceToneService::tunecommand(TuneCommand command) {
    auto& stream = static_cast<TuneStream&>(*tune_);
    const bool stopping = command.kind == TuneCommand::Stop;
    // Nothing plays on a closed stream, so there is nothing to stop.
    if (stopping && !stream.isopen()) return;
    stream.push(std::move(command));
    if (!stream.isopen()) want(stream);
}
