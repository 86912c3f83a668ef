#include "sdltoneservice.h"

#include <SDL.h>

#include <optional>

#include "spscqueue.h"
#include "tone/tonesynth.h"

namespace {
constexpr int requestedRate = 48000;
constexpr int requestedBufferSamples = 256;
constexpr auto healthCheckPeriod = std::chrono::milliseconds(200);
constexpr auto retryPeriod = std::chrono::milliseconds(1000);
constexpr auto stallLimit = std::chrono::milliseconds(1000);
// How far past one device buffer a tone that starts after silence is placed, so that the
// callback has it in hand before it renders that spot, and chained tones always arrive early.
constexpr std::int64_t leadMarginNs = 4'000'000;
// The audio keeps a tone sounding past its end only while the next call can still come
// in time to join it; shorter than the lead margin, so a lone note is never stretched.
constexpr std::int64_t holdOpenNs = 3'000'000;
// A tone whose time has passed this long ago (the device was just opened, or was stuck) is
// dropped rather than played late.
constexpr std::int64_t staleNs = 20'000'000;

std::int64_t nanos(SdlToneService::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

struct QueuedTone {
    std::int32_t freqHz;
    std::int32_t durationMs;
    std::int64_t startNs;  // on the steady clock
    std::int64_t endNs;
    bool chained;
};
}  // namespace

// Everything the audio callback touches, plus the device handle.
struct SdlToneService::Device final : SynthToneSource {
    SpscQueue<QueuedTone, 64> queue;
    std::atomic<bool> accepting{true};  // tones are queued: a device is open or should open
    std::atomic<bool> open{false};
    std::atomic<std::uint64_t> callbacks{0};
    std::atomic<std::int64_t> lastSoundNs{0};
    SDL_AudioDeviceID id = 0;
    bool sdlInitialised = false;

    // Callback-side state, reset before each open while no callback runs.
    std::optional<ToneSynth> synth;
    std::int64_t leadNs = 0;
    std::int64_t originNs = 0;  // steady time of sample 0, the earliest seen
    bool haveOrigin = false;
    std::int64_t nowNs = 0;
    std::int64_t lastPoppedEndNs = 0;
    SynthTone peeked;

    const SynthTone* peek() override {
        const QueuedTone* q = queue.front();
        while (q && q->endNs < nowNs - staleNs) {
            queue.pop();
            q = queue.front();
        }
        if (!q) return nullptr;
        const int rate = synth->sampleRate();
        peeked.freqHz = q->freqHz;
        peeked.lengthSamples = static_cast<std::int64_t>(q->durationMs) * rate / 1000;
        peeked.startSample = (q->startNs + leadNs - originNs) * rate / 1'000'000'000;
        peeked.chained = q->chained;
        return &peeked;
    }
    void pop() override {
        lastPoppedEndNs = queue.front()->endNs;
        queue.pop();
    }

    void render(float* out, int count) {
        nowNs = nanos(Clock::now());
        const int rate = synth->sampleRate();
        // The callback runs at the earliest when its block is due; the smallest offset seen
        // ties sample positions to the steady clock without the callback's jitter.
        const std::int64_t offset = nowNs - synth->samplePosition() * 1'000'000'000 / rate;
        if (!haveOrigin || offset < originNs) {
            originNs = offset;
            haveOrigin = true;
        }
        const bool holdOpen = nowNs < lastPoppedEndNs + holdOpenNs;
        synth->render(out, count, *this, holdOpen);
        if (!synth->silent() || queue.front()) lastSoundNs.store(nowNs, std::memory_order_relaxed);
        callbacks.fetch_add(1, std::memory_order_relaxed);
    }

    static void SDLCALL callback(void* userdata, Uint8* stream, int bytes) {
        auto* device = static_cast<Device*>(userdata);
        device->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
    }

    bool initialise() {
        if (sdlInitialised) return true;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "zirpeleditor");
        sdlInitialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return sdlInitialised;
    }

    bool opendevice() {
        SDL_AudioSpec want{};
        want.freq = requestedRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = requestedBufferSamples;
        want.callback = &Device::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (id == 0) return false;
        synth.emplace(have.freq);
        leadNs = static_cast<std::int64_t>(have.samples) * 1'000'000'000 / have.freq + leadMarginNs;
        haveOrigin = false;
        lastPoppedEndNs = 0;
        lastSoundNs.store(nanos(Clock::now()));
        SDL_PauseAudioDevice(id, 0);
        open.store(true);
        return true;
    }

    void closedevice() {
        open.store(false);
        if (id != 0) SDL_CloseAudioDevice(id);
        id = 0;
    }

    // After a failure the audio library starts afresh: it may have chosen a sound server
    // that is gone.
    void shutdown() {
        closedevice();
        if (sdlInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlInitialised = false;
    }
};

SdlToneService::SdlToneService() : device_(std::make_unique<Device>()) {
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
    std::uint64_t lastCallbacks = 0;
    Clock::time_point lastProgress = Clock::now();
    bool failed = false;  // the last attempt to open failed: retry on a timer
    while (!stopping_) {
        if (!device_->open.load() && (wanted_ || failed)) {
            wanted_ = false;
            lock.unlock();
            const bool opened = device_->initialise() && device_->opendevice();
            if (!opened) device_->shutdown();
            lock.lock();
            failed = !opened;
            device_->accepting.store(opened);
            lastCallbacks = device_->callbacks.load();
            lastProgress = Clock::now();
            wake_.notify_all();
        } else if (device_->open.load()) {
            const std::uint64_t callbacks = device_->callbacks.load(std::memory_order_relaxed);
            if (callbacks != lastCallbacks) {
                lastCallbacks = callbacks;
                lastProgress = Clock::now();
            }
            const bool lost = SDL_GetAudioDeviceStatus(device_->id) != SDL_AUDIO_PLAYING ||
                              Clock::now() - lastProgress > stallLimit;
            const auto silentFor =
                std::chrono::nanoseconds(nanos(Clock::now()) - device_->lastSoundNs.load());
            if (lost || silentFor > idleClose) {
                lock.unlock();
                if (lost) {
                    device_->accepting.store(false);
                    device_->shutdown();
                } else {
                    device_->closedevice();
                }
                lock.lock();
                failed = lost;
                // A tone queued while the device was closing reopens it; stale ones are
                // dropped by the next callback.
                wanted_ = !lost && device_->queue.front() != nullptr;
            }
        }
        const bool open = device_->open.load();
        const auto period = open     ? std::chrono::milliseconds(healthCheckPeriod)
                            : failed ? retryPeriod
                                     : std::chrono::hours(1);
        wake_.wait_for(lock, period, [this] { return stopping_ || (wanted_ && !device_->open.load()); });
    }
    lock.unlock();
    device_->shutdown();
}

void SdlToneService::wantdevice() {
    std::lock_guard lock(mutex_);
    wanted_ = true;
    wake_.notify_all();
}

bool SdlToneService::isplaying() const { return device_->open.load(); }

bool SdlToneService::waitforDevice(std::chrono::milliseconds timeout) {
    wantdevice();
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [this] { return device_->open.load(); });
}

void SdlToneService::Beep(std::int32_t freqHz, std::int32_t durationMs) {
    if (durationMs <= 0) return;
    const Clock::time_point now = Clock::now();
    const bool chained = hasLast_ && now >= lastEnd_ && now - lastEnd_ <= chainSlack;
    const Clock::time_point start = chained ? lastEnd_ : now;
    const Clock::time_point end = start + std::chrono::milliseconds(durationMs);
    if (device_->accepting.load()) {
        const std::int32_t freq = freqHz >= lowestaudibleHz ? freqHz : 0;
        device_->queue.push({freq, durationMs, nanos(start), nanos(end), chained});
        if (!device_->open.load()) wantdevice();
    }
    std::this_thread::sleep_until(end);
    lastEnd_ = end;
    hasLast_ = true;
}
