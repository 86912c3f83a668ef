#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "perform/controls.h"

// A periodic timer whose ticks fall on a fixed grid: a tick that overruns its interval is
// followed at once by the next (missed ticks are not made up), so a run of ticks never
// drifts by the time spent scheduling them. A tick may instead say how long it holds the
// timeline (holdfor): then the next is due exactly that long after it, late or not, so that
// ticks following a tune keep step with it. Ticks arrive on the UI thread.
class GridTimer : public QObject, public TickTimer {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    GridTimer(std::chrono::milliseconds interval, std::function<void()> ontick, QObject* parent = nullptr);

    void setEnabled(bool on) override;
    bool isEnabled() const override { return enabled_; }
    Clock::time_point due() const override { return due_; }
    void startat(Clock::time_point first) override;
    // Ticks come this long before they are due, for what a tick shows to reach the screen by then.
    void setearly(std::chrono::milliseconds early) { early_ = early; }
    void holdfor(std::chrono::microseconds length) override { held_ = length; }

    // The tick after one that was due at `due` and ended at `now`: the latest grid point
    // already passed, or the next one when none has.
    static Clock::time_point nextdue(Clock::time_point due, Clock::time_point now, Clock::duration interval);

private:
    void fire();
    void arm();

    Clock::duration interval_;
    std::function<void()> ontick_;
    QTimer timer_;
    Clock::time_point due_{};
    bool enabled_ = false;
    std::chrono::microseconds held_{-1};  // set by the tick in progress; negative: not held
    std::chrono::milliseconds early_{0};
};
