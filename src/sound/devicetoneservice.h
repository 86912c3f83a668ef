#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audiooutput.h"
#include "beepclock.h"
#include "tone/services.h"

class BeepStream;
class OutputStream;
class PipeWire;
class PulseAudio;
class SdlAudio;
class TuneStream;
struct TuneCommand;

// Tones through the sound system: a PipeWire daemon or a PulseAudio server (or PipeWire's
// PulseAudio service) directly, any other through SDL's audio subsystem. Beep hands the tone to the audio
// thread and waits on the steady clock; it never waits on the device. Without a device, or after losing one,
// Beep is a silent wait of the same length.
//
// Two streams: one with the smallest buffer for live keys, and one for tunes (Go!) with a
// deeper buffer that a stall of the machine cannot starve. A tune is rendered ahead as a
// whole; starting, stopping or changing it writes over the queued audio, so it takes effect
// at once.
// A supervisor thread loads the audio libraries when the first tone is wanted, opens a stream
// when a tone needs it, closes it after a few seconds of silence so that an idle program
// costs no CPU, notices a lost device and reopens one when tones are wanted again.
class DeviceToneService : public ToneService, public BeepClock {
public:
    using Clock = std::chrono::steady_clock;
    // The rate every output asks the device for (SDL may get another).
    static constexpr int requestedrate = AudioOutput::requestedrate;

    DeviceToneService();  // returns at once; nothing of the audio library is loaded yet
    ~DeviceToneService() override;
    DeviceToneService(const DeviceToneService&) = delete;
    DeviceToneService& operator=(const DeviceToneService&) = delete;

    void Beep(std::int32_t freqhz, std::int32_t durationms) override;
    void settickdue(Clock::time_point due) override { tickdue_ = due; }
    Clock::time_point nextbeepstart() const override;
    std::uint64_t nextbeepticket() const override { return nextid_; }
    std::optional<Clock::duration> beeplag(std::uint64_t ticket) const override;
    void setvoice(Voice voice, std::shared_ptr<const NoteBank> bank = {}) override;
    Clock::time_point playtune(std::shared_ptr<const Tune> tune) override;
    bool tuneplacing() const override;
    Clock::time_point tuneheardat() const override;
    void retune(std::shared_ptr<const Tune> tune, std::shared_ptr<const Tune> rounds) override;
    void setloop(bool on) override;
    void stoptune() override;

    // The sound systems tried in turn, or the one ZIRPEL_AUDIO (pipewire, pulse, sdl) forces.
    enum class AudioSystem { Any, PipeWire, Pulse, Sdl };
    static AudioSystem chosenaudiosystem();

    enum class StreamKind { Live, Tune };
    // True while the stream is open and running.
    bool isplaying(StreamKind kind = StreamKind::Live) const;
    // The sound system that plays the stream ("PipeWire", "PulseAudio", "SDL"), empty while
    // it is closed.
    std::string outputname(StreamKind kind = StreamKind::Live) const;
    // What a key's tone waits behind on the device: the live stream's queue (for Help ▸ About).
    // At a PulseAudio server it starts at 4 ms and grows, 2 ms at a time up to 10, each time
    // a hole is heard, from the stream's next opening on.
    std::chrono::microseconds livequeue() const;
    // Opens the stream without sounding anything, as the first tone would, and returns at
    // once: the sound system's library and its connection are then ready for the first key.
    // Unless a tone comes, the stream is closed again (on PipeWire, paused) once it has been
    // open for preparehold, so that an idle program does not keep it running.
    void prepare(StreamKind kind = StreamKind::Live);
    // Asks for the stream and waits until it is open or the timeout passes.
    bool waitfordevice(std::chrono::milliseconds timeout, StreamKind kind = StreamKind::Live);
    // For tests: a stream that opens stays silent this long before it starts, as a slow
    // device or a loaded machine would keep it.
    void setstartdelay(std::chrono::milliseconds delay);
    // For tests: closing a stream takes this long, as a busy sound server may make it.
    void setclosedelay(std::chrono::milliseconds delay);
    // For tests: the stream's next render call is this late, as on a machine that stalls.
    void stallrender(std::chrono::milliseconds stall, StreamKind kind);

    // A call that comes this soon after the previous call returned continues its timeline
    // exactly, so a run of notes does not drift by the scheduling delay of each call.
    static constexpr auto chainslack = std::chrono::milliseconds(10);
    // A call within one tick interval of its tick's due time starts at that time: a later
    // tick has lost its place on the grid anyway.
    static constexpr auto tickslack = std::chrono::milliseconds(50);
    // Silence after which a stream is closed.
    static constexpr auto idleclose = std::chrono::seconds(3);
    static constexpr auto preparehold = std::chrono::milliseconds(300);

private:
    OutputStream& stream(StreamKind kind) const;
    std::array<OutputStream*, 2> streams() const;            // the live stream, then the tune stream
    bool joins(Clock::time_point now) const;                 // a call now joins the last tone
    Clock::time_point startof(Clock::time_point now) const;  // where a call now begins
    void tunecommand(TuneCommand command);
    bool open(OutputStream& stream);  // supervisor thread
    // Supervisor thread: the live stream lost audio since it was last looked at, and its
    // queue was made longer; true when it is silent and may be opened again with it now.
    bool grownqueue(OutputStream& live);
    void supervise();
    void want(OutputStream& stream);

    std::unique_ptr<PipeWire> pipewire_;
    std::unique_ptr<PulseAudio> pulse_;
    std::unique_ptr<SdlAudio> sdl_;
    std::unique_ptr<BeepStream> live_;  // single tones
    std::unique_ptr<TuneStream> tune_;  // tunes

    // The UI thread's timeline of the tones it asked for.
    Clock::time_point lastend_{};
    Clock::time_point lastreturn_{};  // when the last call returned to its caller
    std::future<void> squaretables_;
    std::uint64_t nextid_ = 1;
    Clock::time_point tickdue_{};
    std::uint64_t lasttune_ = 0;  // the id of the last tune started
    Clock::time_point tunepromised_{};
    bool loop_ = false;  // tunes start again when they end

    std::thread supervisor_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const NoteBank>> banks_;  // every bank handed to the streams
    mutable std::condition_variable wake_;
    bool stopping_ = false;
    std::uint64_t wants_ = 0;                // counts requests for a stream, to wake the supervisor
    bool wanted_[2] = {false, false};        // the live and the tune stream are asked for (mutex held)
    std::atomic<std::int64_t> livequeueus_;  // what the live stream keeps queued at a PulseAudio server
    std::uint64_t livedropouts_ = 0;         // supervisor thread: the holes of the open live stream seen
    bool livegrew_ = false;                  // and its queue grew since it was opened
};
