#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "perform/controls.h"
#include "tone/services.h"

// Records every tone instead of sounding it; an optional hook runs after each call.
class FakeTones : public ToneService {
public:
    std::vector<std::pair<int, int>> calls;  // (Hz, ms)
    std::function<void()> afterBeep;
    bool running = false;
    void setrunning(bool on) override { running = on; }
    void Beep(std::int32_t freqHz, std::int32_t durationMs) override {
        calls.emplace_back(freqHz, durationMs);
        if (afterBeep) afterBeep();
    }
    std::vector<int> freqs() const {
        std::vector<int> out;
        for (const auto& call : calls) out.push_back(call.first);
        return out;
    }
};

// A keyboard whose held keys the test sets by virtual-key code.
class FakeKeys : public KeyStateService {
public:
    std::set<std::int32_t> held;
    void hold(char lowercaseLetter) { held.insert(vkofletter(lowercaseLetter)); }
    // Holds the keys a test names: letters, ' ' for space, '^' for Shift.
    void hold(const std::string& keys) {
        for (char key : keys) {
            if (key == '^')
                held.insert(vkshift);
            else if (key == ' ')
                held.insert(vkspace);
            else
                hold(key);
        }
    }
    std::int16_t GetKeyState(std::int32_t virtualKey) override {
        return held.count(virtualKey) ? keydownstate : 0;
    }
};

// A text box whose change notification calls a hook, as the real one runs keytest.
class FakeTextBox : public TextBox {
public:
    std::u16string content;
    std::function<void()> onChange;
    int changes = 0;
    std::u16string text() const override { return content; }
    void setText(const std::u16string& text) override {
        content = text;
        ++changes;
        if (onChange) onChange();
    }
};

class FakeTimer : public TickTimer {
public:
    bool on = false;
    void setEnabled(bool enabled) override { on = enabled; }
    bool isEnabled() const override { return on; }
};

#include "perform/performer.h"

// A performer on fakes, whose text box runs the live key test on every change.
struct PerformerRig {
    Tuning tuning;
    FakeTones tones;
    FakeKeys keys;
    FakeTextBox text;
    FakeTimer play, record;
    Performer performer{tuning, tones, keys, text, play, record};
    PerformerRig() {
        text.onChange = [this] { performer.keytest(); };
    }

    // Runs one step and returns the frequencies it sounded.
    std::vector<int> step(void (Performer::*what)()) {
        tones.calls.clear();
        (performer.*what)();
        return tones.freqs();
    }
};
