#pragma once

#include <memory>

#include "audiooutput.h"

// SDL's audio subsystem, for every sound system that has no direct stream here. Loaded when
// first used (on Linux), and started once for all its streams.
class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // A stream that asks the device for buffers of this many samples; null when the library
    // cannot be loaded or started.
    std::unique_ptr<AudioOutput> output(int buffersamples);
    // After a failure the library starts afresh: the driver it chose may be gone.
    void restart();

    class Library;

private:
    std::unique_ptr<Library> library_;
};
