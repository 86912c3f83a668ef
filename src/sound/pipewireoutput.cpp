#include "pipewireoutput.h"

#ifdef ZIRPEL_PIPEWIRE
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "system/runtimelibrary.h"

namespace {
constexpr int requestedrate = AudioOutput::requestedrate;
// A daemon that does not answer, or a stream that is not linked to a sink, within this long
// is taken as away.
constexpr std::int64_t answertimeoutns = 1'500'000'000;

// What a stream's events go to: the output that plays on it.
class StreamUser {
public:
    virtual void process() = 0;
    virtual void statechanged(pw_stream_state state) = 0;

protected:
    ~StreamUser() = default;
};

// A pw_stream and its listener, which can outlive the output that played on it: a stream
// closed after a silence is paused and kept, and the next output of the same kind resumes it
// at once instead of waiting for a new stream to be linked into the graph (20-40 ms).
struct StreamSlot {
    pw_stream* stream = nullptr;
    spa_hook listener{};
    pw_stream_events events{};
    int quantum = 0;
    int extra = 0;
    std::atomic<StreamUser*> user{nullptr};
    std::atomic<bool> processing{false};  // the data thread is in a process call

    // Event loop locked: no call reaches `user` once this returns. The data thread does not
    // take the lock, so a process call that runs is waited for.
    void detach() {
        user.store(nullptr);
        while (processing.load()) std::this_thread::yield();
    }

    static void onprocess(void* data) {
        auto* slot = static_cast<StreamSlot*>(data);
        slot->processing.store(true);
        if (StreamUser* owner = slot->user.load()) owner->process();
        slot->processing.store(false);
    }
    // Event loop thread, lock held.
    static void onstatechanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        if (StreamUser* owner = static_cast<StreamSlot*>(data)->user.load()) owner->statechanged(state);
    }
};
}  // namespace

// The functions of libpipewire in use, looked up when first wanted. The rest of its API that
// this file uses (core methods, pod builders) is inline in its headers.
class PipeWire::Library {
public:
#define ZIRPEL_PW_FUNCTIONS(X)     \
    X(init)                        \
    X(thread_loop_new)             \
    X(thread_loop_destroy)         \
    X(thread_loop_start)           \
    X(thread_loop_stop)            \
    X(thread_loop_lock)            \
    X(thread_loop_unlock)          \
    X(thread_loop_signal)          \
    X(thread_loop_get_loop)        \
    X(thread_loop_get_time)        \
    X(thread_loop_timed_wait_full) \
    X(context_new)                 \
    X(context_destroy)             \
    X(context_connect)             \
    X(core_disconnect)             \
    X(properties_new)              \
    X(stream_new)                  \
    X(stream_destroy)              \
    X(stream_set_active)           \
    X(stream_get_state)            \
    X(stream_add_listener)         \
    X(stream_connect)              \
    X(stream_disconnect)           \
    X(stream_dequeue_buffer)       \
    X(stream_queue_buffer)         \
    X(stream_get_time_n)
#define ZIRPEL_PW_MEMBER(name) decltype(&pw_##name) name = nullptr;
    ZIRPEL_PW_FUNCTIONS(ZIRPEL_PW_MEMBER)
#undef ZIRPEL_PW_MEMBER

    // Supervisor thread: a connection to the daemon, shared by every stream (a context
    // takes tens of milliseconds to make, which a Go! after a silence would wait for), made
    // again once the daemon has gone. True when the daemon answered.
    bool connect() {
        if (!loop_) {
            loop_ = thread_loop_new("zirpel-pipewire", nullptr);
            if (!loop_) return false;
            // The client configuration that runs the data thread at real-time priority
            // where that is allowed, as PipeWire's own players do.
            context_ = context_new(thread_loop_get_loop(loop_),
                                   properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
            if (!context_) context_ = context_new(thread_loop_get_loop(loop_), nullptr, 0);
            if (!context_ || thread_loop_start(loop_) < 0) {
                disconnect();
                return false;
            }
        }
        thread_loop_lock(loop_);
        // A stream still made on a connection that broke is closed before that connection
        // goes: until then no new one is made.
        if (core_ && corebroken_.load()) dropparked();
        if (core_ && corebroken_.load() && streams_ > 0) {
            thread_loop_unlock(loop_);
            return false;
        }
        if (core_ && corebroken_.load()) dropcore();
        if (!core_) {
            // Without a daemon the connection fails at once; a daemon that hangs is found out
            // by a round trip that does not come back.
            core_ = context_connect(context_, nullptr, 0);
            if (core_) {
                corebroken_.store(false);
                synced_ = false;
                coreevents_.version = PW_VERSION_CORE_EVENTS;
                coreevents_.done = &Library::coredone;
                coreevents_.error = &Library::coreerror;
                pw_core_add_listener(core_, &corelistener_, &coreevents_, this);
                syncseq_ = pw_core_sync(core_, PW_ID_CORE, 0);
                if (!(waitfor([&] { return synced_ || corebroken_.load(); }) && synced_ &&
                      !corebroken_.load()))
                    dropcore();
            }
        }
        const bool connected = core_ != nullptr;
        thread_loop_unlock(loop_);
        return connected;
    }

    // Once no stream is left.
    void disconnect() {
        if (!loop_) return;
        thread_loop_lock(loop_);
        dropparked();
        if (core_) dropcore();
        thread_loop_unlock(loop_);
        thread_loop_stop(loop_);  // returns once the event thread has ended
        if (context_) context_destroy(context_);
        context_ = nullptr;
        thread_loop_destroy(loop_);
        loop_ = nullptr;
    }

    // Event loop locked: a stream made on the connection, listening through its slot; or
    // null.
    std::unique_ptr<StreamSlot> newstream(int quantum, int extra, pw_properties* properties) {
        auto slot = std::make_unique<StreamSlot>();
        slot->stream = stream_new(core_, "zirpeleditor", properties);
        if (!slot->stream) return nullptr;
        ++streams_;
        slot->quantum = quantum;
        slot->extra = extra;
        slot->events.version = PW_VERSION_STREAM_EVENTS;
        slot->events.state_changed = &StreamSlot::onstatechanged;
        slot->events.process = &StreamSlot::onprocess;
        stream_add_listener(slot->stream, &slot->listener, &slot->events, slot.get());
        return slot;
    }
    // Event loop locked: takes the stream off the graph, waiting for a process call that
    // runs.
    void destroy(std::unique_ptr<StreamSlot> slot) {
        slot->detach();
        stream_disconnect(slot->stream);
        stream_destroy(slot->stream);
        --streams_;
    }
    // Event loop locked: a paused stream kept for the next output of its kind.
    void park(std::unique_ptr<StreamSlot> slot) { parked_.push_back(std::move(slot)); }
    std::unique_ptr<StreamSlot> unpark(int quantum, int extra) {
        for (auto it = parked_.begin(); it != parked_.end(); ++it) {
            if ((*it)->quantum != quantum || (*it)->extra != extra) continue;
            std::unique_ptr<StreamSlot> slot = std::move(*it);
            parked_.erase(it);
            // One the daemon dropped while it was paused is no use.
            const pw_stream_state state = stream_get_state(slot->stream, nullptr);
            if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
                destroy(std::move(slot));
                return nullptr;
            }
            return slot;
        }
        return nullptr;
    }

    pw_thread_loop* loop() const { return loop_; }
    pw_core* core() const { return core_; }
    bool corebroken() const { return corebroken_.load(std::memory_order_relaxed); }

    // With the event loop locked: waits until `done` holds or nothing has answered for the
    // timeout.
    template <typename Done>
    bool waitfor(Done done) {
        timespec until{};
        thread_loop_get_time(loop_, &until, answertimeoutns);
        while (!done())
            if (thread_loop_timed_wait_full(loop_, &until) == -ETIMEDOUT) return done();
        return true;
    }

    bool load() {
        if (tried_) return loaded_;
        tried_ = true;
        RuntimeLibrary library("libpipewire-0.3.so.0");
#define ZIRPEL_PW_RESOLVE(name) library.resolve(name, "pw_", #name);
        ZIRPEL_PW_FUNCTIONS(ZIRPEL_PW_RESOLVE)
#undef ZIRPEL_PW_RESOLVE
        loaded_ = library.complete();
        if (loaded_) init(nullptr, nullptr);
        return loaded_;
    }

private:
    // Event loop locked.
    void dropparked() {
        for (auto& slot : parked_) destroy(std::move(slot));
        parked_.clear();
    }
    // Event loop locked.
    void dropcore() {
        spa_hook_remove(&corelistener_);
        core_disconnect(core_);
        core_ = nullptr;
    }

    static void coredone(void* user, std::uint32_t id, int seq) {
        auto* self = static_cast<Library*>(user);
        if (id == PW_ID_CORE && seq == self->syncseq_) self->synced_ = true;
        self->thread_loop_signal(self->loop_, false);
    }
    static void coreerror(void* user, std::uint32_t id, int, int res, const char*) {
        auto* self = static_cast<Library*>(user);
        // The connection is gone (the daemon died or dropped us).
        if (id == PW_ID_CORE && res == -EPIPE) self->corebroken_.store(true);
        self->thread_loop_signal(self->loop_, false);
    }

    bool tried_ = false;
    bool loaded_ = false;
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_core_events coreevents_{};
    spa_hook corelistener_{};
    int syncseq_ = 0;                                  // event loop locked
    bool synced_ = false;                              // event loop locked
    int streams_ = 0;                                  // event loop locked: streams made on the connection
    std::vector<std::unique_ptr<StreamSlot>> parked_;  // event loop locked
    std::atomic<bool> corebroken_{false};
};

namespace {
// A playback stream on the shared connection. The graph asks for one quantum at a time on
// its real-time data thread, where the render function runs; the stream keeps a little more
// queued, so that a render call that comes late does not leave a hole. What is queued cannot
// be taken back: a command takes effect after it, and the stream knows at every request
// when what it writes will be heard.
class PipeWireOutput final : public AudioOutput, private StreamUser {
public:
    PipeWireOutput(PipeWire::Library& pw, int quantum, int extra)
        : pw_(pw), quantum_(quantum), extra_(extra) {}
    ~PipeWireOutput() override { close(); }

    std::optional<Format> open(const Callbacks& callbacks) override {
        render_ = callbacks.render;
        skip_ = callbacks.skip;
        user_ = callbacks.user;
        if (skip_) skipped_.assign(std::size_t(skipchunk), 0.0f);
        if (!pw_.connect()) return std::nullopt;
        loop_ = pw_.loop();
        // The graph asks for the quantum that holds a tone's end only a few milliseconds
        // before it is heard; a key's tone starts half a quantum later, so that the call that
        // joins the next tone to it (a held key, Record!) has that long more to come.
        return Format{requestedrate, false, quantum_ / 2, 0, quantum_ + extra_};
    }

    bool start() override {
        pw_.thread_loop_lock(loop_);
        bool ready = false;
        slot_ = pw_.unpark(quantum_, extra_);
        if (slot_) {
            // A paused stream: it plays again once the graph has been told.
            streaming_.store(pw_.stream_get_state(slot_->stream, nullptr) == PW_STREAM_STATE_STREAMING);
            slot_->user.store(this);
            ready = pw_.stream_set_active(slot_->stream, true) == 0 &&
                    pw_.waitfor([&] { return streaming_.load() || broken(); }) && streaming_.load() &&
                    !broken();
        } else {
            const std::string latency = std::to_string(quantum_) + "/" + std::to_string(requestedrate);
            slot_ = pw_.newstream(
                quantum_, extra_,
                pw_.properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                   PW_KEY_MEDIA_ROLE, "Music", PW_KEY_APP_NAME, "zirpeleditor",
                                   PW_KEY_NODE_LATENCY, latency.c_str(), nullptr));
            if (slot_) {
                slot_->user.store(this);
                std::uint8_t podbuffer[512];
                spa_pod_builder builder = SPA_POD_BUILDER_INIT(podbuffer, sizeof podbuffer);
                spa_audio_info_raw info{};
                info.format = SPA_AUDIO_FORMAT_F32;
                info.rate = requestedrate;
                info.channels = 1;
                info.position[0] = SPA_AUDIO_CHANNEL_MONO;
                const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
                const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                   PW_STREAM_FLAG_RT_PROCESS);
                // Ready once the graph runs it: a stream that no sink takes is no output.
                ready = pw_.stream_connect(slot_->stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) ==
                            0 &&
                        pw_.waitfor([&] { return streaming_.load() || broken(); }) && streaming_.load() &&
                        !broken();
            }
        }
        pw_.thread_loop_unlock(loop_);
        return ready;
    }

    void close() override {
        if (!loop_) return;
        pw_.thread_loop_lock(loop_);
        if (slot_) {
            slot_->detach();
            // A stream the graph still runs is paused and kept for the next output; one that
            // broke or stalled goes.
            const std::int64_t sinceprocess = nowns() - lastprocessns_.load();
            if (streaming_.load() && !broken() && sinceprocess < keepablens &&
                pw_.stream_set_active(slot_->stream, false) == 0)
                pw_.park(std::move(slot_));
            else
                pw_.destroy(std::move(slot_));
        }
        pw_.thread_loop_unlock(loop_);
        loop_ = nullptr;
    }

    bool broken() const override { return broken_.load(std::memory_order_relaxed) || pw_.corebroken(); }
    const char* name() const override { return "PipeWire"; }

private:
    static std::int64_t nowns() {
        // pw_time.now is CLOCK_MONOTONIC, as the steady clock is here.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Event loop thread.
    void statechanged(pw_stream_state state) override {
        if (state == PW_STREAM_STATE_STREAMING) streaming_.store(true);
        // After it played, a stream that is no longer linked has lost its sink.
        if (state == PW_STREAM_STATE_ERROR || (streaming_.load() && state == PW_STREAM_STATE_UNCONNECTED))
            broken_.store(true);
        pw_.thread_loop_signal(loop_, false);
    }

    // Data thread: the graph asks for the next quantum.
    void process() override {
        PipeWire::Library& pw = pw_;
        pw_stream* stream = slot_->stream;
        const std::int64_t now = nowns();
        lastprocessns_.store(now, std::memory_order_relaxed);
        // When a sample written now is heard: after the graph's way to the device, what the
        // resampler holds and what this stream has queued, counted from the moment of the
        // report.
        std::int64_t ahead = unknownahead;
        std::int64_t queued = 0;
        pw_time time{};
        if (pw.stream_get_time_n(stream, &time, sizeof time) == 0 && time.rate.denom > 0 && time.now > 0) {
            const std::int64_t delay = time.delay * requestedrate * time.rate.num / time.rate.denom;
            const std::int64_t since = (now - time.now) * requestedrate / 1'000'000'000;
            queued = std::int64_t(time.queued);
            // After a stall of the daemon, the graph runs the cycles it missed at once, each
            // reported as of when it was due: what is written then is not heard as it would
            // be now. A tone after a silence waits for a cycle of the present.
            if (now - time.now < stalereportns)
                ahead = std::max<std::int64_t>(0, delay + std::int64_t(time.buffered) - since);
            keeptimeline(time);
        }
        // The quantum the graph asks for, then as many more as keep `extra_` queued beyond
        // it: a render call that comes late then finds its samples waiting, not a hole.
        for (int buffers = 0; buffers < maxbuffersatonce; ++buffers) {
            pw_buffer* buffer = pw.stream_dequeue_buffer(stream);
            if (!buffer) return;
            spa_data& data = buffer->buffer->datas[0];
            const auto room = std::int64_t(data.maxsize / sizeof(float));
            const std::int64_t asked = buffer->requested ? std::int64_t(buffer->requested) : quantum_;
            const int count = int(std::min(asked, room));
            if (!data.data || count <= 0) {
                pw.stream_queue_buffer(stream, buffer);
                return;
            }
            render_(user_, static_cast<float*>(data.data), count,
                    ahead == unknownahead ? unknownahead : ahead + queued);
            data.chunk->offset = 0;
            data.chunk->stride = sizeof(float);
            data.chunk->size = std::uint32_t(count * sizeof(float));
            buffer->size = std::uint64_t(count);
            pw.stream_queue_buffer(stream, buffer);
            written_ += count;
            queued += count;
            if (queued >= count + extra_) return;
        }
    }

    // Data thread. The graph's clock (its ticks) runs on by a quantum every cycle, and every
    // cycle that runs this stream takes a quantum of its samples: the two keep a fixed
    // distance. When the graph ran cycles without the stream (its thread came late), the
    // samples still queued are heard that much later than their place, and so would all
    // that follows; the stretch the graph passed over is skipped instead, as PulseAudio
    // does for its streams, so that a tune stays in step with its highlight.
    void keeptimeline(const pw_time& time) {
        const std::int64_t graph = std::int64_t(time.ticks) * requestedrate * time.rate.num / time.rate.denom;
        const std::int64_t taken = written_ - std::int64_t(time.queued) - std::int64_t(time.buffered);
        const std::int64_t distance = graph - taken;
        if (!timelineknown_ || distance < timelinedistance_) {
            timelineknown_ = true;
            timelinedistance_ = distance;
            return;
        }
        std::int64_t lost = distance - timelinedistance_;
        // Less than half a quantum is the resampler's wobble, not a cycle missed.
        if (lost < quantum_ / 2) return;
        timelinedistance_ = distance;
        // A jump of the clock itself (another driver took over) is no lost audio.
        if (!skip_ || lost > maxskip) return;
        while (lost > 0) {
            const int count = int(std::min<std::int64_t>(lost, skipchunk));
            skip_(user_, skipped_.data(), count);
            lost -= count;
        }
    }

    static constexpr int maxbuffersatonce = 8;
    // A cycle reported this long before its process call is one the graph is catching up on:
    // longer than any quantum the program asks for.
    static constexpr std::int64_t stalereportns = 30'000'000;
    static constexpr int skipchunk = 4096;
    static constexpr std::int64_t maxskip = requestedrate;  // a second
    // A stream the graph has not asked for audio this long is not kept.
    static constexpr std::int64_t keepablens = 200'000'000;
    PipeWire::Library& pw_;
    const int quantum_;
    const int extra_;
    Render render_ = nullptr;
    Skip skip_ = nullptr;
    void* user_ = nullptr;
    pw_thread_loop* loop_ = nullptr;  // the connection's, while the stream is open
    // Data thread: the samples rendered, and the graph's clock less those the graph took.
    std::int64_t written_ = 0;
    std::int64_t timelinedistance_ = 0;
    bool timelineknown_ = false;
    std::vector<float> skipped_;  // where skipped samples are rendered
    std::unique_ptr<StreamSlot> slot_;
    std::atomic<std::int64_t> lastprocessns_{0};
    std::atomic<bool> streaming_{false};
    std::atomic<bool> broken_{false};
};
}  // namespace

PipeWire::PipeWire() : library_(std::make_unique<Library>()) {}
PipeWire::~PipeWire() { library_->disconnect(); }

namespace {
// Whether a PipeWire daemon's socket is there to connect to, where libpipewire looks for it:
// looked at before the library is loaded and a context made (tens of milliseconds), which a
// machine without PipeWire would otherwise pay at its first tone.
bool daemonsocketexists() {
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    std::string name = remote && *remote ? remote : "pipewire-0";
    if (name.front() != '/') {
        const char* runtime = std::getenv("PIPEWIRE_RUNTIME_DIR");
        if (!runtime || !*runtime) runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        name = std::string(runtime) + "/" + name;
    }
    struct stat status {};
    return stat(name.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}
}  // namespace

std::unique_ptr<AudioOutput> PipeWire::output(int quantum, int extra) {
    if (!daemonsocketexists() || !library_->load()) return nullptr;
    return std::make_unique<PipeWireOutput>(*library_, quantum, extra);
}
#else
// Elsewhere there is no PipeWire to reach.
class PipeWire::Library {};
PipeWire::PipeWire() = default;
PipeWire::~PipeWire() = default;
std::unique_ptr<AudioOutput> PipeWire::output(int, int) { return nullptr; }
#endif
