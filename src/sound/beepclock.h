#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// What a sender of MIDI notes for the keys' tones needs to know of the stream that sounds
// them, and nothing else needs: where the next Beep's tone begins, a ticket for it, and, once
// the sound system has placed it, how much later than its start it is heard.
class BeepClock {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~BeepClock() = default;
    // Where on the steady clock the tone of a Beep called now would begin: just after the
    // last one when it joins it, else now. It is heard a fixed delay after that.
    virtual Clock::time_point nextbeepstart() const = 0;
    // A ticket for the tone of the next Beep, and, from any thread, how much later than its
    // start that tone is heard once the sound system has placed it (empty until then).
    virtual std::uint64_t nextbeepticket() const = 0;
    virtual std::optional<Clock::duration> beeplag(std::uint64_t ticket) const = 0;
};

// Tones heard the moment they are asked for: for a tone service that is no sound device.
class ImmediateBeeps final : public BeepClock {
public:
    Clock::time_point nextbeepstart() const override { return Clock::now(); }
    std::uint64_t nextbeepticket() const override { return 0; }
    std::optional<Clock::duration> beeplag(std::uint64_t) const override { return Clock::duration::zero(); }
};
