#pragma once

#include <memory>

#include "audiooutput.h"

// PipeWire's client library (libpipewire-0.3), for a PipeWire daemon reached directly, not
// through its PulseAudio service. Loaded when the first stream is wanted, off the UI thread.
class PipeWire {
public:
    PipeWire();
    ~PipeWire();
    PipeWire(const PipeWire&) = delete;
    PipeWire& operator=(const PipeWire&) = delete;

    // A stream that the graph asks for `quantum` samples at a time (its node latency at
    // 48 kHz), keeping `extra` samples queued beyond that. Null when the library cannot be
    // loaded; the stream's open() fails when no PipeWire daemon answers.
    std::unique_ptr<AudioOutput> output(int quantum, int extra);

    class Library;

private:
    std::unique_ptr<Library> library_;
};
