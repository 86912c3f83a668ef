#include "ui/window/gridtimer.h"

#include <thread>

GridTimer::GridTimer(std::chrono::milliseconds interval, std::function<void()> ontick, QObject* parent)
    : QObject(parent), interval_(interval), ontick_(std::move(ontick)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &GridTimer::fire);
}

GridTimer::Clock::time_point GridTimer::nextdue(Clock::time_point due, Clock::time_point now,
                                                Clock::duration interval) {
    const auto passed = (now - due) / interval;
    return due + interval * std::max<decltype(passed)>(1, passed);
}

void GridTimer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        due_ = Clock::now() + interval_;
        arm();
    } else {
        timer_.stop();
    }
}

void GridTimer::startat(Clock::time_point first) {
    enabled_ = true;
    due_ = first;
    arm();
}

void GridTimer::arm() {
    // QTimer counts whole milliseconds; fire() waits out the remaining fraction.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due_ - early_ - Clock::now());
    timer_.start(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
}

void GridTimer::fire() {
    if (!enabled_) return;
    std::this_thread::sleep_until(due_ - early_);
    held_ = std::chrono::microseconds(-1);
    const Clock::time_point due = due_;
    ontick_();
    // The tick may have stopped the timer, or started it anew.
    if (!enabled_ || due_ != due) return;
    due_ = held_.count() >= 0 ? due_ + held_ : nextdue(due_, Clock::now(), interval_);
    arm();
}
