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

namespace {
using namespace std::chrono_literals;
using Nanoseconds = std::chrono::nanoseconds;

// How each stream buffers. Live keys: the least that plays cleanly, for the shortest way
// from a key to its sound. Runs of tones: enough queued at the server to ride out a stall of
// the whole machine (this one stalls for up to 100 ms every two minutes), and tones placed far
// enough ahead that a tick as late as the tick slack still finds its place unrendered.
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
constexpr Buffering runBuffering{2048, 250000us, 10000us, false, DeviceToneService::tickSlack};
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

// One output stream: the queue of tones from the UI thread, and everything its render
// function touches. The render function places each tone on the sample timeline and renders it.
class DeviceToneService::Stream final : SynthToneSource {
public:
    explicit Stream(const Buffering& buffering) : buffering(buffering) {}
    ~Stream() override { close(); }

    const Buffering& buffering;

    // UI thread: the producer side of the queue.
    void push(const QueuedTone& tone) { queue_.push(tone); }
    bool isopen() const { return open_.load(); }
    const char* outputname() const { return name_.load(); }

    // Supervisor thread, with the mutex held around the bookkeeping only.
    bool wanted = false;
    Nanoseconds startDelay{0};

    bool opendevice(std::unique_ptr<AudioOutput> output) {
        if (!output) return false;
        const std::optional<AudioOutput::Format> format = output->open(&Stream::callback, this);
        if (!format) return false;
        // No render call comes before the output starts, so its state is set here.
        synth_.emplace(format->rate);
        delay_ = (buffering.soonest ? Nanoseconds::zero() : format->lead) + buffering.margin;
        haveLast_ = false;
        placedId_ = 0;
        lastEnd_ = {};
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
    void discardqueued() { queue_.clear(); }
    // Tones that were over before the device was asked to open, while there was none to
    // play them (the sound server was away): they are not played late as a backlog.
    void discardendedbefore(Clock::time_point moment) {
        while (queue_.front() && queue_.front()->end < moment) queue_.pop();
    }
    bool hasqueued() const { return queue_.front() != nullptr; }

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

private:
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

    void render(float* out, int count, std::int64_t ahead) {
        callbackStart_ = Clock::now();
        // Samples that may never be heard carry on what sounds and the tones joined to it, but
        // begin nothing after a silence: such a tone waits for samples that will be heard.
        holdingBack_ = ahead == AudioOutput::unknownAhead;
        if (!holdingBack_) heardSample_ = synth_->samplePosition() - ahead;
        const bool hold = haveLast_ && callbackStart_ < lastEnd_ + holdOpen;
        synth_->render(out, count, *this, hold);
        if (!synth_->silent() || queue_.front())
            lastSound_.store(callbackStart_.time_since_epoch().count(), std::memory_order_relaxed);
        callbacks_.fetch_add(1, std::memory_order_relaxed);
    }

    static void callback(void* user, float* out, int count, std::int64_t ahead) {
        static_cast<Stream*>(user)->render(out, count, ahead);
    }

    std::unique_ptr<AudioOutput> output_;
    SpscQueue<QueuedTone, 64> queue_;
    std::atomic<bool> open_{false};
    std::atomic<const char*> name_{""};
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<Clock::rep> lastSound_{0};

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

DeviceToneService::DeviceToneService()
    : pulse_(std::make_unique<PulseAudio>()),
      sdl_(std::make_unique<SdlAudio>()),
      live_(std::make_unique<Stream>(liveBuffering)),
      run_(std::make_unique<Stream>(runBuffering)) {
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
    Stream* const streams[] = {live_.get(), run_.get()};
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
        const bool anyOpen = live_->isopen() || run_->isopen();
        const bool anyWanted = live_->wanted || run_->wanted;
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

DeviceToneService::Stream& DeviceToneService::current() const { return running_ ? *run_ : *live_; }

void DeviceToneService::want(Stream& stream) {
    std::lock_guard lock(mutex_);
    stream.wanted = true;
    ++wants_;
    wake_.notify_all();
}

void DeviceToneService::setrunning(bool running) {
    running_ = running;
    // The first tick comes an interval later: time for the stream to open and settle, so
    // that its start does not shift the first note against the rest.
    if (running && !run_->isopen()) want(*run_);
}

bool DeviceToneService::isplaying() const { return current().isopen(); }

std::string DeviceToneService::outputname() const { return current().outputname(); }

void DeviceToneService::setstartdelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    startDelay_ = delay;
}

bool DeviceToneService::waitforDevice(std::chrono::milliseconds timeout) {
    Stream& stream = current();
    want(stream);
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [&] { return stream.isopen(); });
}

void DeviceToneService::Beep(std::int32_t freqHz, std::int32_t durationMs) {
    if (durationMs <= 0) return;
    Stream& stream = current();
    const Clock::time_point now = Clock::now();
    // Joined to the previous tone only on the same stream: another stream has its own timeline.
    const bool chained = lastStream_ == &stream && now >= lastEnd_ && now - lastEnd_ <= chainSlack;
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
    lastStream_ = &stream;
}
