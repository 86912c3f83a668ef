#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "tone/services.h"

// Tones through SDL's audio subsystem. Beep hands the tone to the audio callback and waits
// on the steady clock; it never waits on the device. Without a device, or after losing one,
// Beep is a silent wait of the same length.
//
// A supervisor thread owns the device: it opens it when a tone is wanted, closes it after a
// few seconds of silence so that an idle program costs no CPU, notices a lost device, and
// keeps trying to reopen one.
class SdlToneService : public ToneService {
public:
    using Clock = std::chrono::steady_clock;

    SdlToneService();  // returns at once; the audio library starts in the background
    ~SdlToneService() override;
    SdlToneService(const SdlToneService&) = delete;
    SdlToneService& operator=(const SdlToneService&) = delete;

    void Beep(std::int32_t freqHz, std::int32_t durationMs) override;

    // True while an audio device is open and running.
    bool isplaying() const;
    // Asks for the device and waits until it is open or the timeout passes.
    bool waitforDevice(std::chrono::milliseconds timeout);

    // A call that comes this soon after the previous tone ended continues its timeline
    // exactly, so a run of notes does not drift by the scheduling delay of each call.
    static constexpr auto chainSlack = std::chrono::milliseconds(10);
    // Silence after which the device is closed.
    static constexpr auto idleClose = std::chrono::seconds(3);

    struct Device;  // the audio library's side, defined in the .cpp only

private:
    void supervise();
    void wantdevice();

    std::unique_ptr<Device> device_;
    Clock::time_point lastEnd_{};
    bool hasLast_ = false;

    std::thread supervisor_;
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    bool stopping_ = false;
    bool wanted_ = false;
};
