#include "sdltoneservice.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "spscqueue.h"
#include "tone/tonesynth.h"

#ifdef ZIRPEL_SDL_RUNTIME_LOAD
#include <dlfcn.h>
#endif

namespace {
using namespace std::chrono_literals;
using Nanoseconds = std::chrono::nanoseconds;

constexpr int requestedRate = 48000;
// Live keys: the smallest buffer, for the shortest way from a key to its sound.
constexpr int liveBufferSamples = 256;
// Runs of tones: a buffer eight times deeper, whose 43 ms ride out a late wake-up of the
// audio thread or the sound server on a loaded machine.
constexpr int runBufferSamples = 2048;
constexpr auto healthCheckPeriod = 200ms;
// While no device opens, tones that are wanted try again this often.
constexpr auto retryPeriod = 500ms;
// A device whose callback has not run for this long is taken as lost.
constexpr auto stallLimit = 1000ms;
// How far past one device buffer a tone that starts after a long silence is placed, so that
// the callback has it in hand before it renders that spot.
constexpr auto leadMargin = 4ms;
// The audio keeps a tone sounding past its end only while the next call can still come
// in time to join it; shorter than the lead margin, so a lone note is never stretched.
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
    SdlToneService::Clock::time_point start;  // when the caller's timeline has it begin
    SdlToneService::Clock::time_point end;
    bool chained;
};

std::int64_t samplesin(Nanoseconds span, int rate) { return span.count() * rate / 1'000'000'000; }

#ifdef ZIRPEL_SDL_RUNTIME_LOAD
// ALSA reports every failed probe on stderr; the program logs nothing, least of all each
// time it looks for a sound server that is not there.
void silentalsaerror(const char*, int, const char*, int, const char*, ...) {}

void silencealsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto sethandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (sethandler) sethandler(&silentalsaerror);
}
#endif
}  // namespace

// The few functions of the audio library the service uses. Linked on platforms that need it;
// on Linux loaded when the first tone is wanted, so that its 30 dependencies cost nothing at
// start-up and are loaded off the UI thread.
class SdlToneService::Library {
public:
#define ZIRPEL_SDL_FUNCTIONS(X) \
    X(SetHint)                  \
    X(InitSubSystem)            \
    X(QuitSubSystem)            \
    X(OpenAudioDevice)          \
    X(CloseAudioDevice) X(PauseAudioDevice) X(GetAudioDeviceStatus) X(GetCurrentAudioDriver)
#define ZIRPEL_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
    ZIRPEL_SDL_FUNCTIONS(ZIRPEL_SDL_MEMBER)
#undef ZIRPEL_SDL_MEMBER

    ~Library() {
        if (initialised_) QuitSubSystem(SDL_INIT_AUDIO);
        // The library stays loaded: its threads and atexit handlers may still refer to it.
    }

    bool load() {
        if (loaded_) return true;
#ifdef ZIRPEL_SDL_RUNTIME_LOAD
        void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        silencealsa();
#define ZIRPEL_SDL_RESOLVE(name) name = reinterpret_cast<decltype(name)>(dlsym(handle, "SDL_" #name));
        ZIRPEL_SDL_FUNCTIONS(ZIRPEL_SDL_RESOLVE)
#undef ZIRPEL_SDL_RESOLVE
#else
#define ZIRPEL_SDL_LINK(name) name = &SDL_##name;
        ZIRPEL_SDL_FUNCTIONS(ZIRPEL_SDL_LINK)
#undef ZIRPEL_SDL_LINK
#endif
#define ZIRPEL_SDL_PRESENT(name) &&name != nullptr
        loaded_ = true ZIRPEL_SDL_FUNCTIONS(ZIRPEL_SDL_PRESENT);
#undef ZIRPEL_SDL_PRESENT
        return loaded_;
    }

    // Starts the audio part of the library (no video, no event loop, no signal handlers).
    bool initialise() {
        if (initialised_) return true;
        if (!load()) return false;
        SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "zirpeleditor");
        // After a failure, only the drivers that worked before or reach a sound server that
        // can come back are tried again: probing ALSA without a device prints to stderr.
        if (failedBefore_)
            SetHint(SDL_HINT_AUDIODRIVER,
                    workingDriver_.empty() ? "pulseaudio,pipewire" : workingDriver_.c_str());
        initialised_ = InitSubSystem(SDL_INIT_AUDIO) == 0;
        return initialised_;
    }

    void opened() {
        if (const char* driver = GetCurrentAudioDriver()) workingDriver_ = driver;
    }

    // After a failure the library starts afresh: it may have chosen a sound server that is gone.
    void restart() {
        if (initialised_) QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
        failedBefore_ = true;
    }

private:
    bool loaded_ = false;
    bool initialised_ = false;
    bool failedBefore_ = false;
    std::string workingDriver_;
};

// One audio device: the queue of tones from the UI thread, and everything its callback
// touches. The callback places each tone on the sample timeline and renders it.
class SdlToneService::Stream final : SynthToneSource {
public:
    Stream(Library& library, int bufferSamples) : library_(library), bufferSamples_(bufferSamples) {}
    ~Stream() override { close(); }

    // UI thread: the producer side of the queue.
    void push(const QueuedTone& tone) { queue_.push(tone); }
    bool isopen() const { return open_.load(); }

    // Supervisor thread, with the mutex held around the bookkeeping only.
    bool wanted = false;
    Nanoseconds startDelay{0};

    bool opendevice() {
        SDL_AudioSpec want{};
        want.freq = requestedRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(bufferSamples_);
        want.callback = &Stream::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        id_ = library_.OpenAudioDevice(nullptr, 0, &want, &have,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (id_ == 0) return false;
        library_.opened();
        // No callback runs before the device is unpaused, so its state is set here.
        synth_.emplace(have.freq);
        lead_ = Nanoseconds(std::int64_t(have.samples) * 1'000'000'000 / have.freq) + leadMargin;
        haveLast_ = false;
        placedId_ = 0;
        lastEnd_ = {};
        lastSound_.store(Clock::now().time_since_epoch().count());
        callbacks_.store(0);
        if (startDelay > Nanoseconds::zero()) std::this_thread::sleep_for(startDelay);
        library_.PauseAudioDevice(id_, 0);
        open_.store(true);
        return true;
    }

    void close() {
        open_.store(false);
        if (id_ != 0) library_.CloseAudioDevice(id_);  // returns once no callback runs
        id_ = 0;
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
        return library_.GetAudioDeviceStatus(id_) != SDL_AUDIO_PLAYING ||
               Clock::now() - lastProgress > stallLimit;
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
            // After a long silence this callback is the only clock: one lead after the call.
            start = callbackStartSample_ + samplesin(tone.start + lead_ - callbackStart_, rate);
        }
        // A late tone (the device started late, or the server stalled) starts at once and
        // whole; one placed far ahead of the audio starts one lead from now.
        if (start < position) start = position;
        if (start > position + samplesin(lead_ + farAhead, rate)) start = position + samplesin(lead_, rate);
        return start;
    }

    const SynthTone* peek() override {
        const QueuedTone* tone = queue_.front();
        if (!tone) return nullptr;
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
        // The synthesiser begins the tone at the current sample.
        lastEndSample_ = synth_->samplePosition() + peeked_.lengthSamples;
        lastEnd_ = tone.end;
        haveLast_ = true;
        queue_.pop();
    }

    void render(float* out, int count) {
        callbackStart_ = Clock::now();
        callbackStartSample_ = synth_->samplePosition();
        const bool hold = haveLast_ && callbackStart_ < lastEnd_ + holdOpen;
        synth_->render(out, count, *this, hold);
        if (!synth_->silent() || queue_.front())
            lastSound_.store(callbackStart_.time_since_epoch().count(), std::memory_order_relaxed);
        callbacks_.fetch_add(1, std::memory_order_relaxed);
    }

    static void SDLCALL callback(void* userdata, Uint8* stream, int bytes) {
        static_cast<Stream*>(userdata)->render(reinterpret_cast<float*>(stream),
                                               bytes / static_cast<int>(sizeof(float)));
    }

    Library& library_;
    const int bufferSamples_;
    SDL_AudioDeviceID id_ = 0;
    SpscQueue<QueuedTone, 64> queue_;
    std::atomic<bool> open_{false};
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<Clock::rep> lastSound_{0};

    // Callback side, set up before each open while no callback runs.
    std::optional<ToneSynth> synth_;
    Nanoseconds lead_{0};
    Clock::time_point callbackStart_{};
    std::int64_t callbackStartSample_ = 0;
    bool haveLast_ = false;  // a tone was begun since the device opened
    std::int64_t lastEndSample_ = 0;
    Clock::time_point lastEnd_{};  // the caller's end of the last tone begun
    std::uint64_t placedId_ = 0;
    SynthTone peeked_;
};

SdlToneService::SdlToneService()
    : library_(std::make_unique<Library>()),
      live_(std::make_unique<Stream>(*library_, liveBufferSamples)),
      run_(std::make_unique<Stream>(*library_, runBufferSamples)) {
    supervisor_ = std::thread([this] { supervise(); });
}

SdlToneService::~SdlToneService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    supervisor_.join();
}

void SdlToneService::supervise() {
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
                const bool opened = library_->initialise() && stream.opendevice();
                if (!opened) {
                    stream.discardqueued();
                    library_->restart();
                }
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
            library_->restart();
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

SdlToneService::Stream& SdlToneService::current() const { return running_ ? *run_ : *live_; }

void SdlToneService::want(Stream& stream) {
    std::lock_guard lock(mutex_);
    stream.wanted = true;
    ++wants_;
    wake_.notify_all();
}

void SdlToneService::setrunning(bool running) {
    running_ = running;
    // The first tick comes an interval later: time for the stream to open and settle, so
    // that its start does not shift the first note against the rest.
    if (running && !run_->isopen()) want(*run_);
}

bool SdlToneService::isplaying() const { return current().isopen(); }

void SdlToneService::setstartdelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    startDelay_ = delay;
}

bool SdlToneService::waitforDevice(std::chrono::milliseconds timeout) {
    Stream& stream = current();
    want(stream);
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [&] { return stream.isopen(); });
}

void SdlToneService::Beep(std::int32_t freqHz, std::int32_t durationMs) {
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
