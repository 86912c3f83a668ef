#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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
    class Connection;

    // For the streams: a connection for a stream asking every `request`: one kept from a stream of that kind
    // that closed, else a new one. Null when the server does not answer.
    std::unique_ptr<Connection> connection(std::chrono::microseconds request);
    // Keeps a closed stream's connection for the next stream of its kind.
    void keep(std::chrono::microseconds request, std::unique_ptr<Connection> connection);

private:
    std::unique_ptr<Library> library_;
    std::mutex keptmutex_;
    std::vector<std::pair<std::chrono::microseconds, std::unique_ptr<Connection>>> kept_;
};
