#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// One playback stream of mono float samples on a sound device, pulled by a render function
// that runs on the audio library's own thread.
class AudioOutput {
public:
    // Fills `count` samples. `ahead` is how many samples already wait to be heard before the
    // first of them, so the caller can tell when that first sample will sound; unknownahead
    // while the output does not know (the device may have played on past the end of what it
    // had): no tone after a silence may begin in these samples, since they might never be heard.
    using Render = void (*)(void* user, float* out, int count, std::int64_t ahead);
    static constexpr std::int64_t unknownahead = -1;
    // An output that can write over audio it has queued asks this before each render: `heard`
    // is the sample being heard now, `changeable` the first that writing over can still
    // change (a server that does not take back what its sink has mixed keeps that), and
    // `written` the next one to write, all counted from the stream's first. It returns the
    // sample from which to render again (no earlier than `changeable`, no later than
    // `written`: the render calls that follow start there), or `written` to go on as before.
    using Rewind = std::int64_t (*)(void* user, std::int64_t heard, std::int64_t changeable,
                                    std::int64_t written);

    // The rate every output asks its sound system for (SDL may be given another).
    static constexpr int requestedrate = 48000;

    struct Format {
        int rate = 0;
        bool reportsheard = false;  // calls `heard` (below) once it plays
        // A key's tone after a silence is placed this many samples later than usual: an
        // output that queues little gives the call that joins the next tone to it that much
        // more time to come before the join is rendered.
        std::int64_t keylead = 0;
        // How far ahead of the ear the stream renders once its queue has filled. A key's tone
        // on a stream that has just opened (its queue still empty) is placed no nearer the ear
        // than this: else it is heard earlier against its call than the keys after it, and
        // held open past its end for longer while its caller may still join the next tone.
        std::int64_t settledahead = 0;
        // About how many samples the stream keeps queued: what a key's tone waits behind.
        std::int64_t queued = 0;
    };

    virtual ~AudioOutput() = default;

    // An output that can queue more than it is asked for asks this after the render calls of
    // a request: how many samples more to render and queue at once.
    using Ahead = std::int64_t (*)(void* user);

    // An output that learns its timing between requests tells it as it comes, once the stream
    // plays: `heard` is the sample being heard now, counted like `written` above. A stream's
    // first requests come before it plays, when `ahead` is a guess (the server's own latency
    // is not known yet); the first report tells what it really was.
    using Heard = void (*)(void* user, std::int64_t heard);

    // An output whose sound system played on without some of the stream's samples (the
    // stream's thread came late and the graph ran cycles without it) calls this before the
    // next render: the stream renders `count` samples into `scratch`, never to be heard, so
    // that what follows is heard where its timeline has it, as a server that keeps a stream's
    // timeline through a dropout does. Nothing begins after a silence in them.
    using Skip = void (*)(void* user, float* scratch, int count);

    // What the stream's user is called with, on the audio library's thread. `rewind`, `ahead`,
    // `heard` and `skip` may be null; outputs that cannot write over queued audio, queue more
    // than they are asked for or tell a lost stretch of their timeline never call them.
    struct Callbacks {
        Render render = nullptr;
        Rewind rewind = nullptr;
        Ahead ahead = nullptr;
        Heard heard = nullptr;
        Skip skip = nullptr;
        void* user = nullptr;
    };

    // Opens the stream without starting it; no render call comes before start().
    virtual std::optional<Format> open(const Callbacks& callbacks) = 0;
    virtual bool start() = 0;
    // Returns once no render call runs.
    virtual void close() = 0;
    // The device or the sound server has gone away.
    virtual bool broken() const = 0;
    // Which sound system plays it, for reports and tests.
    virtual const char* name() const = 0;
    // How often the sound system played on past the end of what the stream had queued while
    // it was sounding: each a hole heard. Any thread.
    virtual std::uint64_t dropouts() const { return 0; }
};
