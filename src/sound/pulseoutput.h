#pragma once

#include <chrono>
#include <memory>

#include "audiooutput.h"

// PulseAudio's client library (libpulse), which reaches a PulseAudio server or PipeWire's
// PulseAudio service. Loaded when the first stream is wanted, off the UI thread.
class PulseAudio {
public:
    PulseAudio();
    ~PulseAudio();
    PulseAudio(const PulseAudio&) = delete;
    PulseAudio& operator=(const PulseAudio&) = delete;

    // A stream that keeps about `queued` of audio at the server and is asked for more each
    // time `request` of it has been played. Null when the library cannot be loaded.
    std::unique_ptr<AudioOutput> output(std::chrono::microseconds queued, std::chrono::microseconds request);

    class Library;

private:
    std::unique_ptr<Library> library_;
};
