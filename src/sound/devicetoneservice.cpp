#include "devicetoneservice.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "beepstream.h"
#include "pipewireoutput.h"
#include "pulseoutput.h"
#include "sdloutput.h"
#include "tone/squaretables.h"
#include "tunestream.h"

namespace {
using namespace std::chrono_literals;
using Nanoseconds = std::chrono::nanoseconds;
using Clock = DeviceToneService::Clock;

// How each stream buffers. Live keys: the least that plays cleanly, for the shortest way
// from a key to its sound. Tunes: enough queued at the server to ride out a stall of the
// whole machine (this one stalls for up to 100 ms every two minutes); a tune starts, stops
// and changes at once all the same, by writing over what is queued.
// The live stream's audio thread runs in real time where the system allows it, so that 4 ms
// queued at a PulseAudio server hold on a loaded machine; where they do not (a hole is heard),
// the queue grows (see `grownqueue`). On PipeWire both ask for the same quantum, 128 samples
// (2.7 ms), so that a key pressed during a tune does not change the whole graph's; what is
// queued beyond it cannot be taken back there, so the keys keep one quantum more and the tune
// 256 samples (Stop! waits for them).
constexpr Buffering livebuffering{256, 4000us, 1000us, 128, 128};
constexpr Buffering tunebuffering{1024, 250000us, 5000us, 128, 256};
// A live queue at a PulseAudio server that loses audio grows by this much, up to the most.
constexpr auto queuestep = 2000us;
constexpr auto mostqueued = 10000us;
// A live stream whose queue grew is opened again with it once it has been silent this long.
constexpr auto reopenafter = 200ms;
// From a Go! to the first sample of its tune: a request of the stream, the rewrite margin,
// the fade of a tune that still sounds, and a little slack.
constexpr auto tunelead =
    5ms + TuneStream::rewritemargin + std::chrono::milliseconds(int(TunePlayer::fadems)) + 3ms;
constexpr auto healthcheckperiod = 200ms;
// While no device opens, tones that are wanted try again this often.
constexpr auto retryperiod = 500ms;

}  // namespace

DeviceToneService::DeviceToneService()
    : pipewire_(std::make_unique<PipeWire>()),
      pulse_(std::make_unique<PulseAudio>()),
      sdl_(std::make_unique<SdlAudio>()),
      live_(std::make_unique<BeepStream>(livebuffering)),
      tune_(std::make_unique<TuneStream>(tunebuffering)),
      livequeueus_(livebuffering.pulsequeued.count()) {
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
    const auto streams = this->streams();
    std::uint64_t seencallbacks[2] = {0, 0};
    Clock::time_point lastprogress[2] = {};
    bool failed = false;  // the last attempt to open failed: wait before the next
    Clock::time_point lastattempt{};
    while (!stopping_) {
        bool lost = false;
        for (int i = 0; i < 2 && !lost; ++i) {
            OutputStream& stream = *streams[i];
            if (stream.isopen()) {
                wanted_[i] = false;
                lost = stream.lost(seencallbacks[i], lastprogress[i]);
                if (i == 0 && !lost && grownqueue(stream)) {
                    // Opened again with the longer queue as soon as it is silent.
                    lock.unlock();
                    stream.close();
                    lock.lock();
                    wanted_[i] = wanted_[i] || stream.hasqueued();
                    continue;
                }
                const bool preparedonly = stream.preparing();
                if (!lost &&
                    stream.silentfor() > (preparedonly ? Nanoseconds(preparehold) : Nanoseconds(idleclose))) {
                    lock.unlock();
                    stream.close();
                    lock.lock();
                    stream.setpreparing(false);
                    // A tone queued while the device was closing opens it again.
                    wanted_[i] = wanted_[i] || stream.hasqueued();
                }
            } else if (wanted_[i] && (!failed || Clock::now() - lastattempt >= retryperiod)) {
                wanted_[i] = false;
                stream.discardendedbefore(Clock::now());
                lock.unlock();
                bool opened = false;
                {
                    const OutputStream::Opening opening(stream);
                    opened = open(stream);
                    if (!opened) stream.withoutdevice();
                }
                lock.lock();
                // A cut-off tune keeps asking, at the pace of the retries, until it is over.
                if (!opened) wanted_[i] = wanted_[i] || stream.awaitsdevice();
                failed = !opened;
                lastattempt = Clock::now();
                seencallbacks[i] = 0;
                lastprogress[i] = lastattempt;
                wake_.notify_all();
            }
        }
        if (lost) {
            lock.unlock();
            for (OutputStream* stream : streams) {
                stream->close();
                stream->withoutdevice();
            }
            sdl_->restart();
            lock.lock();
            for (int i = 0; i < 2; ++i) wanted_[i] = wanted_[i] || streams[i]->awaitsdevice();
            failed = true;
            lastattempt = Clock::now();
            wake_.notify_all();
        }
        const bool anyopen = live_->isopen() || tune_->isopen();
        // A stream wanted while it was being closed (a Go! just as the tune stream fell
        // silent for good) is opened at once, not at the next health check.
        const bool wantedclosed = (wanted_[0] && !live_->isopen()) || (wanted_[1] && !tune_->isopen());
        const auto until = wantedclosed && !failed ? Clock::now()
                           : anyopen               ? Clock::now() + healthcheckperiod
                           : wantedclosed          ? lastattempt + retryperiod
                                                   : Clock::time_point::max();
        const std::uint64_t seen = wants_;
        wake_.wait_until(lock, until, [&] { return stopping_ || wants_ != seen; });
    }
    lock.unlock();
    for (OutputStream* stream : streams) stream->close();
}

bool DeviceToneService::open(OutputStream& stream) {
    // A PipeWire daemon gets a stream of its own; else a PulseAudio server (or PipeWire's
    // PulseAudio service) does, which keeps its timeline through a dropout. SDL covers every
    // other sound system, and plays whenever a user names a driver for it.
    const AudioSystem system = chosenaudiosystem();
    const bool any = system == AudioSystem::Any;
    if ((any || system == AudioSystem::PipeWire) &&
        stream.opendevice(
            pipewire_->output(stream.buffering.pipewirequantum, stream.buffering.pipewireextra)))
        return true;
    const std::chrono::microseconds queued = &stream == live_.get()
                                                 ? std::chrono::microseconds(livequeueus_.load())
                                                 : stream.buffering.pulsequeued;
    if ((any || system == AudioSystem::Pulse) &&
        stream.opendevice(pulse_->output(queued, stream.buffering.pulserequest))) {
        if (&stream == live_.get()) {
            livedropouts_ = 0;
            livegrew_ = false;
        }
        return true;
    }
    if ((any || system == AudioSystem::Sdl) &&
        stream.opendevice(sdl_->output(stream.buffering.sdlbuffersamples)))
        return true;
    sdl_->restart();
    return false;
}

DeviceToneService::AudioSystem DeviceToneService::chosenaudiosystem() {
    const char* forced = std::getenv("ZIRPEL_AUDIO");
    if (forced && std::strcmp(forced, "pipewire") == 0) return AudioSystem::PipeWire;
    if (forced && std::strcmp(forced, "pulse") == 0) return AudioSystem::Pulse;
    if (forced && std::strcmp(forced, "sdl") == 0) return AudioSystem::Sdl;
    // A driver named for SDL means SDL.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver) return AudioSystem::Sdl;
    return AudioSystem::Any;
}

OutputStream& DeviceToneService::stream(StreamKind kind) const {
    if (kind == StreamKind::Tune) return *tune_;
    return *live_;
}

void DeviceToneService::want(OutputStream& stream) {
    std::lock_guard lock(mutex_);
    wanted_[&stream == live_.get() ? 0 : 1] = true;
    ++wants_;
    wake_.notify_all();
}

bool DeviceToneService::isplaying(StreamKind kind) const { return stream(kind).isopen(); }

std::string DeviceToneService::outputname(StreamKind kind) const { return stream(kind).outputname(); }

std::chrono::microseconds DeviceToneService::livequeue() const {
    return live_->isopen() ? live_->queued() : std::chrono::microseconds(livequeueus_.load());
}

bool DeviceToneService::grownqueue(OutputStream& live) {
    const std::uint64_t dropouts = live.dropouts();
    if (dropouts != livedropouts_) {
        livedropouts_ = dropouts;
        const auto queued = std::chrono::microseconds(livequeueus_.load());
        if (std::strcmp(live.outputname(), "PulseAudio") == 0 && queued < mostqueued) {
            livequeueus_.store(std::min(queued + queuestep, mostqueued).count());
            livegrew_ = true;
        }
    }
    // The longer queue is taken at the next opening: as soon as nothing sounds, else once
    // the stream closes for silence.
    return livegrew_ && live.silentfor() > Nanoseconds(reopenafter);
}

void DeviceToneService::setvoice(Voice voice, std::shared_ptr<const NoteBank> bank) {
    // The square's tables take a few milliseconds to build (most of it the first touch of
    // their memory): on a thread of their own, so that neither the caller nor, unless a tone
    // comes within those milliseconds, the audio thread waits for them.
    if (voice == Voice::Square && !squaretables_.valid())
        squaretables_ = std::async(std::launch::async, [] { SquareTables::get(); });
    // The audio threads read the bank without taking a share of it: every bank handed here
    // is kept for the service's life (a few megabytes each, one per instrument chosen).
    const NoteBank* notes = bank.get();
    if (bank) {
        std::lock_guard lock(mutex_);
        banks_.push_back(std::move(bank));
    }
    live_->setvoice(voice, notes);
    tune_->setvoice(voice, notes);
}

std::array<OutputStream*, 2> DeviceToneService::streams() const { return {live_.get(), tune_.get()}; }

void DeviceToneService::setstartdelay(std::chrono::milliseconds delay) {
    for (OutputStream* stream : streams())
        stream->faults().startdelay.store(std::chrono::nanoseconds(delay).count());
}

void DeviceToneService::setclosedelay(std::chrono::milliseconds delay) {
    for (OutputStream* stream : streams())
        stream->faults().closedelay.store(std::chrono::nanoseconds(delay).count());
}

void DeviceToneService::stallrender(std::chrono::milliseconds stall, StreamKind kind) {
    stream(kind).faults().stallonce.store(std::chrono::nanoseconds(stall).count());
}

void DeviceToneService::prepare(StreamKind kind) {
    OutputStream& prepared = stream(kind);
    if (prepared.isopen()) return;
    prepared.setpreparing(true);
    want(prepared);
}

bool DeviceToneService::waitfordevice(std::chrono::milliseconds timeout, StreamKind kind) {
    OutputStream& wanted = stream(kind);
    want(wanted);
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, timeout, [&] { return wanted.isopen(); });
}

bool DeviceToneService::joins(Clock::time_point now) const {
    // Joined to the previous tone when it comes just as that one ends. The previous call may
    // itself have been woken late by a busy machine: that lateness is ours, not the caller's,
    // and is not let to push the timeline back.
    return now >= lastend_ && now - lastreturn_ <= chainslack && lastreturn_ - lastend_ <= tickslack;
}

DeviceToneService::Clock::time_point DeviceToneService::startof(Clock::time_point now) const {
    if (joins(now)) return lastend_;
    // A late tick's tone after a silence starts when the tick was due, but never before the
    // previous tone's end.
    const bool ontick = now >= tickdue_ && now - tickdue_ <= tickslack && tickdue_ >= lastend_;
    return ontick ? tickdue_ : now;
}

DeviceToneService::Clock::time_point DeviceToneService::nextbeepstart() const {
    return startof(Clock::now());
}

std::optional<DeviceToneService::Clock::duration> DeviceToneService::beeplag(std::uint64_t ticket) const {
    const BeepStream& stream = *live_;
    if (const auto lag = stream.lagof(ticket)) return lag;
    // No stream plays it and none is being opened for it (no sound device): it would have
    // been heard the usual delay after its start.
    if (!stream.isopen() && !stream.isopening() && !stream.hasqueued()) return livedelay;
    return std::nullopt;  // waits for the stream to place it
}

void DeviceToneService::Beep(std::int32_t freqhz, std::int32_t durationms) {
    if (durationms <= 0) return;
    BeepStream& stream = *live_;
    const Clock::time_point now = Clock::now();
    const bool chained = joins(now);
    const Clock::time_point start = startof(now);
    tickdue_ = {};
    const Nanoseconds duration = std::chrono::milliseconds(durationms);
    const Clock::time_point end = start + duration;
    const std::int32_t freq = freqhz >= lowestaudiblehz ? freqhz : 0;
    stream.push({nextid_++, freq, duration, start, end, chained});
    stream.setpreparing(false);
    if (!stream.isopen()) want(stream);
    std::this_thread::sleep_until(end);
    lastend_ = end;
    lastreturn_ = Clock::now();
    stream.returned(lastreturn_);
}

DeviceToneService::Clock::time_point DeviceToneService::playtune(std::shared_ptr<const Tune> tune) {
    // The tune is heard a fixed lead after the call, whether it replaces another or not; a
    // stream that has to open first begins it as soon as it can.
    const Clock::time_point first = Clock::now() + tunelead;
    tunepromised_ = first;
    TuneCommand loop{TuneCommand::Loop, nullptr, first};
    loop.loop = loop_;
    tunecommand(std::move(loop));
    tunecommand({TuneCommand::Start, std::move(tune), first, ++lasttune_});
    return first;
}

bool DeviceToneService::tuneplacing() const {
    const TuneStream& stream = *tune_;
    // A stream that failed to open drops what was queued for it: nothing is placed then.
    return stream.placedid() != lasttune_ && stream.hasqueued();
}

DeviceToneService::Clock::time_point DeviceToneService::tuneheardat() const {
    const TuneStream& stream = *tune_;
    return stream.placedid() == lasttune_ ? stream.placedat() : tunepromised_;
}

void DeviceToneService::retune(std::shared_ptr<const Tune> tune, std::shared_ptr<const Tune> rounds) {
    TuneCommand command{TuneCommand::Retune, std::move(tune), Clock::now()};
    command.rounds = std::move(rounds);
    tunecommand(std::move(command));
}

void DeviceToneService::setloop(bool on) {
    loop_ = on;
    // A stream opened later is told with its first tune.
    TuneStream& stream = *tune_;
    if (!stream.isopen() && !stream.hasqueued() && !stream.awaitsdevice()) return;
    TuneCommand command{TuneCommand::Loop, nullptr, Clock::now()};
    command.loop = on;
    stream.push(std::move(command));
}

void DeviceToneService::stoptune() { tunecommand({TuneCommand::Stop, nullptr, Clock::now()}); }

void DeviceToneService::tunecommand(TuneCommand command) {
    TuneStream& stream = *tune_;
    const bool stopping = command.kind == TuneCommand::Stop;
    // Nothing plays on a closed stream, so there is nothing to stop, unless a tune waits for it.
    if (stopping && !stream.isopen() && !stream.hasqueued() && !stream.awaitsdevice()) return;
    stream.push(std::move(command));
    stream.setpreparing(false);
    if (!stream.isopen()) want(stream);
}
