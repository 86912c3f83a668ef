#include "pulseoutput.h"

#ifdef ZIRPEL_PULSE
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "system/realtime.h"
#include "system/runtimelibrary.h"

namespace {
constexpr int requestedrate = AudioOutput::requestedrate;
// A server that does not answer within this long is taken as away.
constexpr pa_usec_t connecttimeoutus = 1'500'000;
// PipeWire's PulseAudio service hands a stream's audio to its graph a quantum at a time (2048
// samples for this stream's buffer) and cannot take back what it handed over; it reports no
// sink latency to tell how much. Writing over audio 8 ms ahead of what is heard came too late
// there (a Stop! cut instead of fading); 30 and 45 ms ahead never did.
constexpr std::chrono::milliseconds graphhold{32};
// The real-time priority asked for the event thread.
constexpr int audiopriority = 4;
}  // namespace

// The functions of libpulse in use, looked up when first wanted.
class PulseAudio::Library {
public:
#define ZIRPEL_PULSE_FUNCTIONS(X)         \
    X(threaded_mainloop_new)              \
    X(threaded_mainloop_free)             \
    X(threaded_mainloop_start)            \
    X(threaded_mainloop_stop)             \
    X(threaded_mainloop_lock)             \
    X(threaded_mainloop_unlock)           \
    X(threaded_mainloop_wait)             \
    X(threaded_mainloop_signal)           \
    X(threaded_mainloop_get_api)          \
    X(context_new)                        \
    X(context_unref)                      \
    X(context_connect)                    \
    X(context_disconnect)                 \
    X(context_get_state)                  \
    X(context_set_state_callback)         \
    X(context_rttime_new)                 \
    X(rtclock_now)                        \
    X(stream_new)                         \
    X(stream_unref)                       \
    X(stream_connect_playback)            \
    X(stream_disconnect)                  \
    X(stream_get_state)                   \
    X(stream_set_state_callback)          \
    X(stream_set_write_callback)          \
    X(stream_set_latency_update_callback) \
    X(stream_set_underflow_callback)      \
    X(stream_begin_write)                 \
    X(stream_write)                       \
    X(stream_get_latency)                 \
    X(stream_get_buffer_attr)             \
    X(stream_update_timing_info)          \
    X(context_get_server_info)            \
    X(operation_unref)                    \
    X(operation_cancel)                   \
    X(operation_get_state)                \
    X(stream_get_timing_info)
#define ZIRPEL_PULSE_MEMBER(name) decltype(&pa_##name) name = nullptr;
    ZIRPEL_PULSE_FUNCTIONS(ZIRPEL_PULSE_MEMBER)
#undef ZIRPEL_PULSE_MEMBER

    bool load() {
        if (tried_) return loaded_;
        tried_ = true;
        RuntimeLibrary library("libpulse.so.0");
#define ZIRPEL_PULSE_RESOLVE(name) library.resolve(name, "pa_", #name);
        ZIRPEL_PULSE_FUNCTIONS(ZIRPEL_PULSE_RESOLVE)
#undef ZIRPEL_PULSE_RESOLVE
        loaded_ = library.complete();
        return loaded_;
    }

private:
    bool tried_ = false;
    bool loaded_ = false;
};

// A connection to the server with its own event thread. A stream that closes hands it back,
// so that the next stream of its kind (a key after a silence) is made on it without waiting
// for a new connection; an idle connection costs the server and this program nothing.
class PulseAudio::Connection {
public:
    explicit Connection(Library& pa) : pa_(pa) {}
    ~Connection() {
        if (!loop_) return;
        pa_.threaded_mainloop_lock(loop_);
        if (context_) {
            pa_.context_set_state_callback(context_, nullptr, nullptr);
            pa_.context_disconnect(context_);
            pa_.context_unref(context_);
        }
        pa_.threaded_mainloop_unlock(loop_);
        pa_.threaded_mainloop_stop(loop_);  // returns once the event thread has ended
        pa_.threaded_mainloop_free(loop_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects and asks what the server is. False when it did not answer.
    bool connect() {
        loop_ = pa_.threaded_mainloop_new();
        if (!loop_) return false;
        context_ = pa_.context_new(pa_.threaded_mainloop_get_api(loop_), "zirpeleditor");
        if (!context_) return false;
        pa_.context_set_state_callback(context_, &Connection::contextstate, this);
        if (pa_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        if (pa_.threaded_mainloop_start(loop_) < 0) return false;
        pa_.threaded_mainloop_lock(loop_);
        const bool ready = waitfor([&] {
                               const pa_context_state_t state = pa_.context_get_state(context_);
                               return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                           }) &&
                           pa_.context_get_state(context_) == PA_CONTEXT_READY;
        if (ready) {
            // PipeWire's PulseAudio service keeps what its graph has taken from a stream: only
            // what it has not taken yet can be written over.
            if (pa_operation* asked = pa_.context_get_server_info(context_, &Connection::serverinfo, this)) {
                waitfor([&] { return serveranswered_; });
                pa_.operation_unref(asked);
            }
        }
        pa_.threaded_mainloop_unlock(loop_);
        return ready;
    }

    // Still connected: a connection whose server went away while it was kept is no use.
    bool usable() {
        pa_.threaded_mainloop_lock(loop_);
        const bool ready = context_ && pa_.context_get_state(context_) == PA_CONTEXT_READY;
        pa_.threaded_mainloop_unlock(loop_);
        return ready && !broken();
    }

    // With the event loop locked: waits until `done` holds or the server has not answered
    // for the connect timeout.
    template <typename Done>
    bool waitfor(Done done) {
        timedout_ = false;
        pa_time_event* timer = pa_.context_rttime_new(context_, pa_.rtclock_now() + connecttimeoutus,
                                                      &Connection::timeout, this);
        while (!done() && !timedout_) pa_.threaded_mainloop_wait(loop_);
        if (timer) pa_.threaded_mainloop_get_api(loop_)->time_free(timer);
        return !timedout_;
    }

    void signal() { pa_.threaded_mainloop_signal(loop_, 0); }
    bool broken() const { return broken_.load(std::memory_order_relaxed); }
    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    // The server takes back what its sink has mixed, when written over.
    bool takesback() const { return takesback_; }
    // Event thread: the first stream on it that asks for real-time scheduling gets it for the
    // thread, which keeps it.
    bool askedrealtime = false;

private:
    static void timeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
        auto* self = static_cast<Connection*>(user);
        self->timedout_ = true;
        self->signal();
    }
    static void serverinfo(pa_context*, const pa_server_info* info, void* user) {
        auto* self = static_cast<Connection*>(user);
        self->takesback_ = !(info && info->server_name && std::strstr(info->server_name, "PipeWire"));
        self->serveranswered_ = true;
        self->signal();
    }
    static void contextstate(pa_context* context, void* user) {
        auto* self = static_cast<Connection*>(user);
        if (!PA_CONTEXT_IS_GOOD(self->pa_.context_get_state(context))) self->broken_.store(true);
        self->signal();
    }

    Library& pa_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool takesback_ = true;
    bool serveranswered_ = false;  // event loop locked
    bool timedout_ = false;        // event loop locked
    std::atomic<bool> broken_{false};
};

std::unique_ptr<PulseAudio::Connection> PulseAudio::connection(std::chrono::microseconds request) {
    {
        std::lock_guard lock(keptmutex_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->first != request) continue;
            std::unique_ptr<Connection> kept = std::move(it->second);
            kept_.erase(it);
            if (kept->usable()) return kept;
            break;  // gone with its server: a new one is made
        }
    }
    auto made = std::make_unique<Connection>(*library_);
    if (!made->connect()) return nullptr;
    return made;
}

void PulseAudio::keep(std::chrono::microseconds request, std::unique_ptr<Connection> connection) {
    if (!connection->usable()) return;
    std::lock_guard lock(keptmutex_);
    kept_.emplace_back(request, std::move(connection));
}

namespace {
std::size_t bytesof(std::chrono::microseconds span) {
    return std::size_t(span.count()) * requestedrate / 1'000'000 * sizeof(float);
}

// A playback stream with a connection and event thread of its own while it is open. It starts
// playing at once and never waits to fill up again after running dry (no prebuffering), so the
// server's sample timeline runs on whatever happens: audio that comes late is dropped where it
// is late, never shifting what follows. The render function runs on the event thread when the
// server asks for more.
class PulseOutput final : public AudioOutput {
public:
    PulseOutput(PulseAudio& pulse, PulseAudio::Library& pa, std::chrono::microseconds queued,
                std::chrono::microseconds request)
        : pulse_(pulse), pa_(pa), queued_(queued), request_(request) {}
    ~PulseOutput() override { close(); }

    std::optional<Format> open(const Callbacks& callbacks) override {
        render_ = callbacks.render;
        rewind_ = callbacks.rewind;
        more_ = callbacks.ahead;
        heard_ = callbacks.heard;
        user_ = callbacks.user;
        connection_ = pulse_.connection(request_);
        if (!connection_) return std::nullopt;
        loop_ = connection_->loop();
        context_ = connection_->context();
        const std::int64_t queued = std::int64_t(queued_.count()) * requestedrate / 1'000'000;
        return Format{requestedrate, true, 0, queued, queued};
    }

    bool start() override {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, requestedrate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(bytesof(queued_));
        attr.prebuf = 0;
        attr.minreq = std::uint32_t(bytesof(request_));
        attr.fragsize = std::uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                             PA_STREAM_AUTO_TIMING_UPDATE);
        pa_.threaded_mainloop_lock(loop_);
        stream_ = pa_.stream_new(context_, "tones", &spec, nullptr);
        bool ready = false;
        if (stream_) {
            pa_.stream_set_state_callback(stream_, &PulseOutput::streamstate, this);
            pa_.stream_set_write_callback(stream_, &PulseOutput::write, this);
            pa_.stream_set_latency_update_callback(stream_, &PulseOutput::timingupdate, this);
            pa_.stream_set_underflow_callback(stream_, &PulseOutput::underflow, this);
            ready = pa_.stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) == 0 &&
                    waitfor([&] {
                        const pa_stream_state_t state = pa_.stream_get_state(stream_);
                        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
                    }) &&
                    pa_.stream_get_state(stream_) == PA_STREAM_READY;
        }
        if (ready) {
            const pa_buffer_attr* got = pa_.stream_get_buffer_attr(stream_);
            if (got && got->tlength != std::uint32_t(-1)) fullbytes_ = got->tlength;
        }
        pa_.threaded_mainloop_unlock(loop_);
        return ready;
    }

    void close() override {
        if (!connection_) return;
        pa_.threaded_mainloop_lock(loop_);
        if (stream_) {
            pa_.stream_set_write_callback(stream_, nullptr, nullptr);
            pa_.stream_set_latency_update_callback(stream_, nullptr, nullptr);
            pa_.stream_set_underflow_callback(stream_, nullptr, nullptr);
            pa_.stream_set_state_callback(stream_, nullptr, nullptr);
            for (pa_operation* asked : asked_) {
                if (pa_.operation_get_state(asked) == PA_OPERATION_RUNNING) pa_.operation_cancel(asked);
                pa_.operation_unref(asked);
            }
            asked_.clear();
            pa_.stream_disconnect(stream_);
            pa_.stream_unref(stream_);
            stream_ = nullptr;
        }
        pa_.threaded_mainloop_unlock(loop_);
        // No callback of this stream runs once it is disconnected with the loop locked.
        if (!broken()) pulse_.keep(request_, std::move(connection_));
        connection_.reset();
        loop_ = nullptr;
        context_ = nullptr;
    }

    bool broken() const override {
        return broken_.load(std::memory_order_relaxed) || (connection_ && connection_->broken());
    }
    const char* name() const override { return "PulseAudio"; }
    std::uint64_t dropouts() const override { return dropouts_.load(std::memory_order_relaxed); }

private:
    template <typename Done>
    bool waitfor(Done done) {
        return connection_->waitfor(done);
    }

    static void streamstate(pa_stream* stream, void* user) {
        auto* self = static_cast<PulseOutput*>(user);
        if (!PA_STREAM_IS_GOOD(self->pa_.stream_get_state(stream))) self->broken_.store(true);
        self->connection_->signal();
    }

    // The server asks for `bytes` more.
    static void write(pa_stream* stream, std::size_t bytes, void* user) {
        auto* self = static_cast<PulseOutput*>(user);
        PulseAudio::Library& pa = self->pa_;
        // A queue of a few milliseconds holds only if this thread wakes when the server asks:
        // the event thread runs in real time where the system allows it, below the server's
        // own (PulseAudio's sink threads run at 5).
        if (!self->connection_->askedrealtime) {
            self->connection_->askedrealtime = true;
            runinrealtime(audiopriority);
        }
        const auto now = std::chrono::steady_clock::now();
        // How much waits to be heard before what is written now.
        std::int64_t ahead = self->fullsamples();
        pa_usec_t latency = 0;
        int negative = 0;
        const bool timed = pa.stream_get_latency(stream, &latency, &negative) == 0;
        if (timed && !negative) ahead = std::int64_t(latency) * requestedrate / 1'000'000;
        // Has the server played on past the end of what it had? Then what is written next
        // falls where it has already been and is dropped, until the writes catch up with it
        // (it asks for exactly what it passed over). Its timing report can lag a stall by a
        // second, so the signs are: all that waited after the last write has been played by
        // the steady clock, the server asks for more than its full queue, or the report says
        // so. Until a fresh report says otherwise, no tone after a silence begins.
        bool passed = timed && negative;
        if (self->fullbytes_ > 0 && bytes > self->fullbytes_) passed = true;
        if (self->lastwrite_ != std::chrono::steady_clock::time_point{}) {
            const auto since = std::chrono::duration_cast<std::chrono::microseconds>(now - self->lastwrite_);
            if (since.count() * requestedrate / 1'000'000 > self->aheadafter_) passed = true;
        }
        if (passed && !self->doubting_) {
            self->doubting_ = true;
            self->askfortiming(stream);
        }
        // The sample being heard, unless the server may have played past what it had.
        const std::optional<std::int64_t> heard =
            self->doubting_ ? std::nullopt : std::optional<std::int64_t>(self->written_ - ahead);
        // Audio queued but not yet heard may be written over: it lands on the server's
        // timeline exactly where the same samples lay before.
        if (self->rewind_ && heard) {
            const std::int64_t changeable =
                *heard +
                (self->connection_->takesback() ? 0 : std::int64_t(graphhold.count()) * requestedrate / 1000);
            const std::int64_t from =
                self->rewind_(self->user_, *heard, std::min(changeable, self->written_), self->written_);
            if (from < self->written_ && from >= *heard &&
                !self->writeout(stream, from, self->written_ - from, heard))
                return;
        }
        // What the server asks for, then what the user wants queued beyond it: the server holds
        // far more than it asks to keep queued, and what it holds plays through a stall.
        // The stream's first audio: a report asked for now comes as soon as the server has
        // it, so that a key's lag is known before the key is heard even with a short queue.
        const bool first = self->written_ == 0;
        if (!self->writeout(stream, self->written_, std::int64_t(bytes / sizeof(float)), heard)) return;
        if (self->more_ && !self->writeout(stream, self->written_, self->more_(self->user_), heard)) return;
        if (first && !self->doubting_) self->askfortiming(stream);
        self->lastwrite_ = now;
        self->aheadafter_ = heard ? self->written_ - *heard : self->fullsamples();
    }

    // Renders `count` samples from sample `at` and writes them there: over audio already
    // queued when `at` lies before the end of what was written, after it otherwise. False when
    // the server refused the write.
    bool writeout(pa_stream* stream, std::int64_t at, std::int64_t count, std::optional<std::int64_t> heard) {
        while (count > 0) {
            void* data = nullptr;
            std::size_t length = std::size_t(count) * sizeof(float);
            if (pa_.stream_begin_write(stream, &data, &length) < 0 || !data) return false;
            length -= length % sizeof(float);
            const int n = int(length / sizeof(float));
            float* samples = static_cast<float*>(data);
            render_(user_, samples, n, heard ? at - *heard : unknownahead);
            // Whether the stream sounds where the server would run out of it.
            const int tail = std::min(n, 16);
            audible_ = std::any_of(samples + n - tail, samples + n, [](float v) { return v != 0.0f; });
            if (at < written_) {
                pa_.stream_write(stream, data, length, nullptr, at * std::int64_t(sizeof(float)),
                                 PA_SEEK_ABSOLUTE);
            } else {
                pa_.stream_write(stream, data, length, nullptr, 0, PA_SEEK_RELATIVE);
                written_ += n;
            }
            at += n;
            count -= n;
        }
        return true;
    }

    // The server ran out of the stream's audio: a hole, unless it ran out in silence.
    static void underflow(pa_stream*, void* user) {
        auto* self = static_cast<PulseOutput*>(user);
        if (self->audible_) self->dropouts_.fetch_add(1, std::memory_order_relaxed);
    }

    // A timing report came (the first soon after the stream is ready, then every so often).
    // libpulse calls this before the callback of the request that asked for the report.
    static void timingupdate(pa_stream* stream, void* user) {
        static_cast<PulseOutput*>(user)->reportheard(stream);
    }
    // Tells the sample heard now, once the stream plays, unless the server may have played
    // past what it had. Before it plays, the report only guesses when it will.
    void reportheard(pa_stream* stream) {
        const pa_timing_info* timing = pa_.stream_get_timing_info(stream);
        pa_usec_t latency = 0;
        int negative = 0;
        if (!heard_ || doubting_ || !timing || !timing->playing ||
            pa_.stream_get_latency(stream, &latency, &negative) != 0 || negative)
            return;
        heard_(user_, written_ - std::int64_t(latency) * requestedrate / 1'000'000);
    }

    void askfortiming(pa_stream* stream) {
        // Requests answered are let go; those still out are cancelled when the stream closes,
        // since its connection, and so their answers, outlive it.
        asked_.erase(std::remove_if(asked_.begin(), asked_.end(),
                                    [this](pa_operation* asked) {
                                        if (pa_.operation_get_state(asked) == PA_OPERATION_RUNNING)
                                            return false;
                                        pa_.operation_unref(asked);
                                        return true;
                                    }),
                     asked_.end());
        if (pa_operation* asked = pa_.stream_update_timing_info(stream, &PulseOutput::timingreport, this))
            asked_.push_back(asked);
        else
            doubting_ = false;
    }
    // A fresh timing report: it comes after every request the server sent before it, and
    // those have been written by now. The report that ends a doubt is told as heard here,
    // since `timingupdate` saw it while the doubt still stood: else a key's lag (and so its
    // MIDI note) waited for the next automatic report, 10 to 20 ms on.
    static void timingreport(pa_stream* stream, int success, void* user) {
        auto* self = static_cast<PulseOutput*>(user);
        pa_usec_t latency = 0;
        int negative = 0;
        if (success && self->pa_.stream_get_latency(stream, &latency, &negative) == 0 && negative) {
            self->askfortiming(stream);  // still behind: the writes have yet to catch up
        } else {
            self->doubting_ = false;
            self->reportheard(stream);
        }
    }

    PulseAudio& pulse_;
    PulseAudio::Library& pa_;
    const std::chrono::microseconds queued_;
    const std::chrono::microseconds request_;
    Render render_ = nullptr;
    Rewind rewind_ = nullptr;
    Ahead more_ = nullptr;
    Heard heard_ = nullptr;
    void* user_ = nullptr;
    std::int64_t written_ = 0;  // samples written from the stream's start: the server's write index
    std::unique_ptr<PulseAudio::Connection> connection_;
    pa_threaded_mainloop* loop_ = nullptr;  // the connection's
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::size_t fullbytes_ = 0;  // the queue the server holds when it lacks nothing
    std::int64_t fullsamples() const { return std::int64_t(fullbytes_ / sizeof(float)); }
    // Event thread.
    std::chrono::steady_clock::time_point lastwrite_{};
    std::int64_t aheadafter_ = 0;       // waiting to be heard after that write
    bool doubting_ = false;             // waiting for a timing report after signs of a stall
    std::vector<pa_operation*> asked_;  // timing reports asked for (event loop locked)
    bool audible_ = false;              // the last samples written were not silence
    std::atomic<std::uint64_t> dropouts_{0};
    std::atomic<bool> broken_{false};
};
}  // namespace

PulseAudio::PulseAudio() : library_(std::make_unique<Library>()) {}
PulseAudio::~PulseAudio() = default;  // the connections kept go before the library

std::unique_ptr<AudioOutput> PulseAudio::output(std::chrono::microseconds queued,
                                                std::chrono::microseconds request) {
    if (!library_->load()) return nullptr;
    return std::make_unique<PulseOutput>(*this, *library_, queued, request);
}
#else
// Elsewhere the platform's own sound system is reached through SDL.
class PulseAudio::Library {};
PulseAudio::PulseAudio() = default;
PulseAudio::~PulseAudio() = default;
std::unique_ptr<AudioOutput> PulseAudio::output(std::chrono::microseconds, std::chrono::microseconds) {
    return nullptr;
}
#endif
