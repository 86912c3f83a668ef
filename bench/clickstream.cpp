#include "clickstream.h"

#include <pulse/simple.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "referenceclick.h"

#ifdef ZIRPEL_BENCH_PIPEWIRE
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#endif

namespace {
using Clock = std::chrono::steady_clock;
constexpr int rate = 48000;
constexpr int clickframes = referenceclick::frames;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class PulseClick final : public ClickStream {
public:
    explicit PulseClick(const char* sink) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = 5 * clickframes * sizeof(float);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = clickframes * sizeof(float);
        int error = 0;
        simple_ = pa_simple_new(nullptr, "zirpel-bench-click", PA_STREAM_PLAYBACK, sink, "click", &spec,
                                nullptr, &attr, &error);
        if (simple_) thread_ = std::thread([this] { run(); });
    }
    ~PulseClick() override {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        if (simple_) pa_simple_free(simple_);
    }
    bool ok() const { return simple_ != nullptr; }
    double click() override {
        asked_ = true;
        while (asked_) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return latencyMs_;
    }
    const char* kind() const override { return "a PulseAudio stream"; }

private:
    void run() {
        const std::vector<float> silence(clickframes, 0.0f), sound = referenceclick::samples();
        int error = 0;
        while (!stopping_) {
            const bool clicking = asked_;
            const Clock::time_point asked = Clock::now();
            pa_simple_write(simple_, (clicking ? sound : silence).data(), clickframes * sizeof(float),
                            &error);
            if (clicking) {
                // The latency is to the block's last sample, and counts from the write.
                const double latency = pa_simple_get_latency(simple_, &error) / 1000.0;
                latencyMs_ = latency - 1.0 + ms(Clock::now() - asked);
                asked_ = false;
            }
        }
    }
    pa_simple* simple_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false}, asked_{false};
    std::atomic<double> latencyMs_{0};
};

#ifdef ZIRPEL_BENCH_PIPEWIRE
// A native stream at a 256-sample quantum. Each time the graph asks, it fills what the cycle
// takes; a click asked for goes at the start of the next cycle's audio, heard (by PipeWire's
// report) at that cycle's time plus the delay to the device.
class PipeWireClick final : public ClickStream {
public:
    PipeWireClick() {
        pw_init(nullptr, nullptr);
        loop_ = pw_thread_loop_new("zirpel-bench-click", nullptr);
        if (!loop_) return;
        events_.version = PW_VERSION_STREAM_EVENTS;
        events_.process = &PipeWireClick::process;
        events_.state_changed = &PipeWireClick::statechanged;
        pw_thread_loop_lock(loop_);
        stream_ =
            pw_stream_new_simple(pw_thread_loop_get_loop(loop_), "zirpel-bench-click",
                                 pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY,
                                                   "Playback", PW_KEY_NODE_LATENCY, "256/48000", nullptr),
                                 &events_, this);
        if (stream_) {
            std::uint8_t podbuffer[512];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(podbuffer, sizeof podbuffer);
            spa_audio_info_raw info{};
            info.format = SPA_AUDIO_FORMAT_F32;
            info.rate = rate;
            info.channels = 1;
            info.position[0] = SPA_AUDIO_CHANNEL_MONO;
            const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
            pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                              pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                              PW_STREAM_FLAG_RT_PROCESS),
                              params, 1);
        }
        pw_thread_loop_unlock(loop_);
        pw_thread_loop_start(loop_);
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (!streaming_ && !failed_ && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~PipeWireClick() override {
        if (!loop_) return;
        pw_thread_loop_stop(loop_);
        if (stream_) pw_stream_destroy(stream_);
        pw_thread_loop_destroy(loop_);
    }
    bool ok() const { return streaming_ && !failed_; }
    double click() override {
        askedNs_ = nowns();
        asked_ = true;
        while (asked_) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return double(heardNs_ - askedNs_) / 1e6;
    }
    const char* kind() const override { return "a native PipeWire stream"; }

private:
    static std::int64_t nowns() {
        // pw_time.now is CLOCK_MONOTONIC, as the steady clock is here.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    }
    static void statechanged(void* user, pw_stream_state, pw_stream_state state, const char*) {
        auto* self = static_cast<PipeWireClick*>(user);
        if (state == PW_STREAM_STATE_STREAMING) self->streaming_ = true;
        if (state == PW_STREAM_STATE_ERROR) self->failed_ = true;
    }
    static void process(void* user) {
        auto* self = static_cast<PipeWireClick*>(user);
        pw_time time{};
        pw_stream_get_time_n(self->stream_, &time, sizeof time);
        // The cycle's length, from the graph's ticks since the last call: the stream's
        // buffers may be smaller than the graph's quantum, and the cycle is filled.
        const std::uint64_t cycle =
            self->lastTicks_ && time.ticks > self->lastTicks_ ? time.ticks - self->lastTicks_ : 256;
        self->lastTicks_ = time.ticks;
        std::uint64_t filled = 0;
        bool first = true;
        while (filled < cycle) {
            pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_);
            if (!buffer) return;
            spa_data& data = buffer->buffer->datas[0];
            const std::uint64_t room = data.maxsize / sizeof(float);
            const std::uint64_t count =
                std::min<std::uint64_t>(buffer->requested ? buffer->requested : 256, room);
            auto* samples = static_cast<float*>(data.data);
            if (!samples || count == 0) {
                pw_stream_queue_buffer(self->stream_, buffer);
                return;
            }
            std::memset(samples, 0, count * sizeof(float));
            if (first && self->asked_ && count >= std::uint64_t(clickframes) && time.rate.denom) {
                const std::vector<float> sound = referenceclick::samples();
                std::memcpy(samples, sound.data(), sound.size() * sizeof(float));
                const std::int64_t waiting =
                    time.delay * 1'000'000'000LL * time.rate.num / time.rate.denom +
                    std::int64_t(time.queued + time.buffered) * 1'000'000'000LL / rate;
                self->heardNs_ = time.now + waiting;
                self->asked_ = false;
            }
            first = false;
            data.chunk->offset = 0;
            data.chunk->stride = sizeof(float);
            data.chunk->size = std::uint32_t(count * sizeof(float));
            pw_stream_queue_buffer(self->stream_, buffer);
            filled += count;
        }
    }
    pw_thread_loop* loop_ = nullptr;
    pw_stream* stream_ = nullptr;
    pw_stream_events events_{};
    std::uint64_t lastTicks_ = 0;  // data thread
    std::atomic<bool> streaming_{false}, failed_{false}, asked_{false};
    std::atomic<std::int64_t> askedNs_{0}, heardNs_{0};
};

bool pipewireruns() {
    const char* runtime = std::getenv("PIPEWIRE_RUNTIME_DIR");
    if (!runtime || !*runtime) runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return runtime && stat((std::string(runtime) + "/pipewire-0").c_str(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}
#endif
}  // namespace

namespace {
std::string chosenkind() {
    const char* chosen = std::getenv("ZIRPEL_BENCH_CLICK");
    return chosen ? chosen : "";
}
}  // namespace

// Named outright, the native stream is tried even where no socket is seen; with no choice made,
// only where there is one. A build without ZIRPEL_BENCH_PIPEWIRE gives null.
std::unique_ptr<ClickStream> ClickStream::pipewire() {
#ifdef ZIRPEL_BENCH_PIPEWIRE
    const std::string kind = chosenkind();
    if (kind == "pipewire" || (kind.empty() && pipewireruns())) {
        auto stream = std::make_unique<PipeWireClick>();
        if (stream->ok()) return stream;
    }
#endif
    return nullptr;
}

// The sink's name reaches only the PulseAudio stream. The choice "pulse" skips the native one,
// "pipewire" ends in null if that fails rather than measuring on another kind of stream, and
// anything else falls back to PulseAudio.
std::unique_ptr<ClickStream> ClickStream::open(const char* sink) {
    const std::string kind = chosenkind();
    if (kind != "pulse") {
        if (auto stream = pipewire()) return stream;
        if (kind == "pipewire") return nullptr;
    }
    auto stream = std::make_unique<PulseClick>(sink);
    if (stream->ok()) return stream;
    return nullptr;
}
