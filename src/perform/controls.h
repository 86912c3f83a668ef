#pragma once

#include <chrono>
#include <string>

// The window controls the performance logic drives, as small interfaces so that the logic
// runs and is tested without a window.

// The melody text box. Text is UTF-16 with two-character (CR LF) line breaks.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::u16string text() const = 0;
    // Replaces the whole content; the change notification runs before this returns.
    virtual void setText(const std::u16string& text) = 0;
};

// The pace of playback and recording: one character per tick.
inline constexpr std::chrono::milliseconds tickinterval{50};

// A periodic timer that can be switched on and off.
class TickTimer {
public:
    virtual ~TickTimer() = default;
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() const = 0;
    // While a tick runs: the moment it was due, which it may have been called a little after.
    virtual std::chrono::steady_clock::time_point due() const { return {}; }
    // Enables the timer with its first tick due at `first` (again, if it runs already).
    virtual void startat(std::chrono::steady_clock::time_point /*first*/) { setEnabled(true); }
    // While a tick runs: it holds the timeline for `length` from its due time, so the next tick
    // is due then; one that is already past comes at once, and the ticks keep their count.
    virtual void holdfor(std::chrono::microseconds /*length*/) {}
};
