#pragma once

#include <memory>

// A reference stream that runs all along, writing silence, and writes a click when asked, so
// that one recording of the sink holds the click and the program's answer. A new stream may
// start late (PipeWire's PulseAudio service starts one hundreds of milliseconds after its
// first write); a running one plays what it is given after its reported latency.
//
// Where a PipeWire daemon runs, the click goes to it natively: a PulseAudio stream there
// reports its latency through the service, which is not how the graph places the sample, so
// that a native output would be judged against a clock of another kind. The native click is
// placed where PipeWire's own timing puts it, as the program's native output places its
// samples. ZIRPEL_BENCH_CLICK=pulse|pipewire chooses one.
class ClickStream {
public:
    virtual ~ClickStream() = default;
    // Writes a click as soon as it can; returns the latency of its first sample from the
    // call, in milliseconds.
    virtual double click() = 0;
    virtual const char* kind() const = 0;

    // Null when the sound server cannot be reached.
    static std::unique_ptr<ClickStream> open(const char* sink);
    // The native PipeWire click where it is chosen; null otherwise.
    static std::unique_ptr<ClickStream> pipewire();
};
