#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "perform/controls.h"

// The UI thread's event loop, timed pass by pass: a pass over 16 ms is a frame the screen
// misses.

inline double msof(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

// Runs the event loop for `ms`, adding to `passes` the length of each pass that found
// something to do.
inline void timepasses(std::vector<double>& passes, double ms) {
    QElapsedTimer total;
    total.start();
    while (msof(total) < ms) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (msof(pass) > 0.02) passes.push_back(msof(pass));
    }
}

// Types the next letter (a to z in turn) at the end of `text` into `box`, then runs the event
// loop for the 20 ms a fast typist leaves: the change's own time goes to `changes`, the passes
// to `passes`.
inline void typeletter(TextBox& box, std::u16string& text, std::vector<double>& changes,
                       std::vector<double>& passes) {
    text += static_cast<char16_t>(u'a' + text.size() % 26);
    QElapsedTimer change;
    change.start();
    box.setText(text);
    changes.push_back(msof(change));
    timepasses(passes, 20);
}
