#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "perform/performer.h"
#include "perform/rendition.h"

// The page's tones: each command goes to the audio worklet, which plays it on its own timeline.
// A tone cannot be waited for in a page, so Beep returns at once and the tones asked for in a
// row are joined one after another, as the desktop's Beep sounds them.
class WebTones final : public ToneService {
public:
    void Beep(std::int32_t freqhz, std::int32_t durationms) override;
    Clock::time_point playtune(std::shared_ptr<const Tune> tune) override;
    bool tuneplacing() const override;
    Clock::time_point tuneheardat() const override;
    void retune(std::shared_ptr<const Tune> tune, std::shared_ptr<const Tune> rounds) override;
    void setloop(bool on) override;
    void stoptune() override;
    void setvoice(Voice voice, std::shared_ptr<const NoteBank> bank) override;
    // Where the tones asked for so far end: where a desktop caller's Beep would have returned.
    Clock::time_point busyuntil() const { return beepsend_; }

private:
    Clock::time_point beepsend_{};  // where the tones asked for so far end
};

// The letter keys, Shift and space as the page's key events leave them.
class WebKeys final : public KeyStateService {
public:
    std::int16_t GetKeyState(std::int32_t virtualkey) override {
        return virtualkey >= 0 && virtualkey < 256 && down_[std::size_t(virtualkey)] ? keydownstate : 0;
    }
    void set(std::int32_t virtualkey, bool down) {
        if (virtualkey >= 0 && virtualkey < 256) down_[std::size_t(virtualkey)] = down;
    }
    void releaseall() { down_.fill(false); }

private:
    std::array<bool, 256> down_{};
};

// The melody box: the page's <textarea>, whose line breaks are single LFs, held as the
// desktop's text box holds its text, with CR LF.
class WebText final : public TextBox {
public:
    std::u16string text() const override { return text_; }
    void setText(const std::u16string& text) override;
    // The page's box changed (typed, pasted, opened): no echo to it.
    void typed(const std::u16string& text);
    std::function<void()> changed;

private:
    std::u16string text_;
};

// A timer whose ticks the page's setTimeout brings, on the same grid as the desktop's: a tick
// that holds the timeline has the next due exactly that long after it.
class WebTimer final : public TickTimer {
public:
    using Clock = std::chrono::steady_clock;
    WebTimer(int id, std::chrono::milliseconds interval, const WebTones& tones)
        : id_(id), interval_(interval), tones_(tones) {}
    void setEnabled(bool on) override;
    bool isEnabled() const override { return enabled_; }
    Clock::time_point due() const override { return due_; }
    void startat(Clock::time_point first) override;
    void holdfor(std::chrono::microseconds length) override { held_ = length; }
    // The page's timeout for this timer ran out. A tick that asked for tones is over, as the
    // desktop's would be, only once they have sounded: the next tick comes no sooner.
    void fire(const std::function<void()>& tick);

private:
    void arm(Clock::time_point at);
    int id_;
    Clock::duration interval_;
    const WebTones& tones_;
    Clock::time_point due_{};
    bool enabled_ = false;
    std::chrono::microseconds held_{-1};
};

// One piece played in the page: its settings, the performer and what it plays through.
struct WebSession {
    WebSession();
    Tuning tuning = tuningof(Mode::Chromatic);
    Mode mode = Mode::Chromatic;
    Mode scale = Mode::Chromatic;  // the mode whose scale the tuning holds
    Voice voice = Voice::Sine;
    WebTones tones;
    WebKeys keys;
    WebText text;
    WebTimer playtimer{0, tickinterval, tones}, recordtimer{1, tickinterval, tones};
    Performer performer;
    // As the Mode menu: the mode's preset; Word Based keeps the scale before it.
    void choosemode(Mode mode);
    void settranspose(int semitones);
    // The text as it is played now, for the exports and the score.
    Rendition rendition() const;
};

WebSession& session();
