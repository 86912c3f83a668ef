#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "perform/controls.h"
#include "tone/services.h"

// Records every tone and tune instead of sounding it; an optional hook runs after each Beep.
class FakeTones : public ToneService {
public:
    std::vector<std::pair<int, int>> calls;  // (Hz, ms)
    std::function<void()> afterbeep;
    std::shared_ptr<const Tune> tune;  // the tune last started or retuned; null once stopped
    int starts = 0, retunes = 0, stops = 0;
    Voice voice = Voice::Sine;             // the voice last set
    std::shared_ptr<const NoteBank> bank;  // and the notes of its instrument
    bool placing = false;                  // what tuneplacing() says
    Clock::time_point heardat{};           // what tuneheardat() says
    bool tuneplacing() const override { return placing; }
    Clock::time_point tuneheardat() const override { return heardat; }
    Clock::time_point playtune(std::shared_ptr<const Tune> t) override {
        tune = std::move(t);
        ++starts;
        return Clock::now();
    }
    void retune(std::shared_ptr<const Tune> t, std::shared_ptr<const Tune> later) override {
        tune = std::move(t);
        rounds = std::move(later);
        ++retunes;
    }
    void setloop(bool on) override { loop = on; }
    std::shared_ptr<const Tune> rounds;  // the last retune's later rounds
    bool loop = false;
    void setvoice(Voice v, std::shared_ptr<const NoteBank> b = {}) override {
        voice = v;
        bank = std::move(b);
    }
    void stoptune() override {
        tune.reset();
        ++stops;
    }
    void Beep(std::int32_t freqhz, std::int32_t durationms) override {
        calls.emplace_back(freqhz, durationms);
        if (afterbeep) afterbeep();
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
    void hold(char lowercaseletter) { held.insert(vkofletter(lowercaseletter)); }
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
    std::int16_t GetKeyState(std::int32_t virtualkey) override {
        return held.count(virtualkey) ? keydownstate : 0;
    }
};

// A text box whose change notification calls a hook, as the real one runs keytest.
class FakeTextBox : public TextBox {
public:
    std::u16string content;
    std::function<void()> onchange;
    int changes = 0;
    std::u16string text() const override { return content; }
    void setText(const std::u16string& text) override {
        content = text;
        ++changes;
        if (onchange) onchange();
    }
};

class FakeTimer : public TickTimer {
public:
    bool on = false;
    std::vector<int> held;                                      // each tick's holdfor, in ms (rounded)
    std::vector<std::chrono::steady_clock::time_point> starts;  // each startat
    void setEnabled(bool enabled) override { on = enabled; }
    bool isEnabled() const override { return on; }
    void startat(std::chrono::steady_clock::time_point first) override {
        on = true;
        starts.push_back(first);
    }
    std::chrono::steady_clock::time_point due() const override {
        return starts.empty() ? std::chrono::steady_clock::time_point{} : starts.back();
    }
    void holdfor(std::chrono::microseconds length) override {
        held.push_back(static_cast<int>((length.count() + 500) / 1000));
        heldexactly.push_back(length);
    }
    std::vector<std::chrono::microseconds> heldexactly;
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
        text.onchange = [this] { performer.keytest(); };
    }

    // Runs one step and returns the frequencies it sounded. A playback tick sounds nothing
    // itself: it keeps step with the tune, whose step it played it returns (nothing for a
    // silent one).
    std::vector<int> step(void (Performer::*what)()) {
        tones.calls.clear();
        const std::int32_t pos = performer.pos();
        (performer.*what)();
        std::vector<int> freqs = tones.freqs();
        const std::int32_t played = performer.step();
        if (what == &Performer::playtick && play.on && tones.tune && performer.pos() != pos && played >= 0 &&
            static_cast<std::size_t>(played) < tones.tune->size()) {
            const ToneStep& step = (*tones.tune)[static_cast<std::size_t>(played)];
            if (step.freqhz > 0) freqs.push_back(step.freqhz);
        }
        return freqs;
    }
};
