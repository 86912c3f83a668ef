#include "sdltoneservice.h"

#include <SDL.h>

#include <optional>

#include "spscqueue.h"
#include "tone/tonesynth.h"

namespace {
constexpr int requestedRate = 48000;
constexpr int requestedBufferSamples = 256;
constexpr std::int32_t lowestAudibleHz = 37;
constexpr auto healthCheckPeriod = std::chrono::milliseconds(200);
constexpr auto reopenPeriod = std::chrono::milliseconds(1000);
constexpr auto stallLimit = std::chrono::milliseconds(1000);
// How far past one device buffer a tone that starts after silence is placed, so that the
// callback has it in hand before it renders that spot, and chained tones always arrive early.
constexpr std::int64_t leadMarginNs = 4'000'000;
// The audio keeps a tone sounding past its end only while the next call can still come
// in time to join it; shorter than the lead margin, so a lone note is never stretched.
constexpr std::int64_t holdOpenNs = 3'000'000;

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
    std::atomic<bool> healthy{false};
    std::atomic<std::uint64_t> callbacks{0};
    SDL_AudioDeviceID id = 0;
    bool sdlInitialised = false;

    // Callback-side state, reset before each (re)open while no callback runs.
    std::optional<ToneSynth> synth;
    std::int64_t leadNs = 0;
    std::int64_t originNs = 0;  // steady time of sample 0, the earliest seen
    bool haveOrigin = false;
    std::int64_t lastPoppedEndNs = 0;
    SynthTone peeked;

    const SynthTone* peek() override {
        const QueuedTone* q = queue.front();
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
        const std::int64_t nowNs = nanos(Clock::now());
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
        callbacks.fetch_add(1, std::memory_order_relaxed);
    }

    static void SDLCALL callback(void* userdata, Uint8* stream, int bytes) {
        auto* device = static_cast<Device*>(userdata);
        device->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
    }

    bool open() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "zirpeleditor");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        sdlInitialised = true;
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
        if (id == 0) {
            close();
            return false;
        }
        synth.emplace(have.freq);
        leadNs = static_cast<std::int64_t>(have.samples) * 1'000'000'000 / have.freq + leadMarginNs;
        haveOrigin = false;
        lastPoppedEndNs = 0;
        queue.clear();
        SDL_PauseAudioDevice(id, 0);
        healthy.store(true);
        return true;
    }

    void close() {
        healthy.store(false);
        if (id != 0) SDL_CloseAudioDevice(id);
        id = 0;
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
    while (!stopping_) {
        if (device_->id == 0) {
            lock.unlock();
            const bool opened = device_->open();
            lock.lock();
            lastCallbacks = 0;
            lastProgress = Clock::now();
            if (opened) wake_.notify_all();
        } else {
            const std::uint64_t callbacks = device_->callbacks.load(std::memory_order_relaxed);
            if (callbacks != lastCallbacks) {
                lastCallbacks = callbacks;
                lastProgress = Clock::now();
            }
            const bool stopped = SDL_GetAudioDeviceStatus(device_->id) != SDL_AUDIO_PLAYING;
            if (stopped || Clock::now() - lastProgress > stallLimit) {
                lock.unlock();
                device_->close();
                lock.lock();
            }
        }
        wake_.wait_for(lock, device_->id != 0 ? healthCheckPeriod : reopenPeriod,
                       [this] { return stopping_; });
    }
    lock.unlock();
    device_->close();
}

bool SdlToneService::isplaying() const { return device_->healthy.load(); }

bool SdlToneService::waitforDevice(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [this] { return device_->healthy.load(); });
}

void SdlToneService::Beep(std::int32_t freqHz, std::int32_t durationMs) {
    if (durationMs <= 0) return;
    const Clock::time_point now = Clock::now();
    const bool chained = hasLast_ && now >= lastEnd_ && now - lastEnd_ <= chainSlack;
    const Clock::time_point start = chained ? lastEnd_ : now;
    const Clock::time_point end = start + std::chrono::milliseconds(durationMs);
    if (device_->healthy.load()) {
        const std::int32_t freq = freqHz >= lowestAudibleHz ? freqHz : 0;
        device_->queue.push({freq, durationMs, nanos(start), nanos(end), chained});
    }
    std::this_thread::sleep_until(end);
    lastEnd_ = end;
    hasLast_ = true;
}
