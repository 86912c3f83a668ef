#include "websession.h"

#include <algorithm>
#include <vector>

#include "perform/textbreaks.h"
#include "webabi.h"

// The page's side of the tones, the timers and the text box.
ZIRPEL_IMPORT(beep) void js_beep(std::int32_t freqhz, std::int32_t durationms, int chained);
ZIRPEL_IMPORT(playtune) double js_playtune(const std::int32_t* steps, std::size_t count);
ZIRPEL_IMPORT(retune)
void js_retune(const std::int32_t* steps, std::size_t count, const std::int32_t* rounds,
               std::size_t roundcount);
ZIRPEL_IMPORT(setloop) void js_setloop(int on);
ZIRPEL_IMPORT(stoptune) void js_stoptune();
ZIRPEL_IMPORT(tuneplacing) int js_tuneplacing();
ZIRPEL_IMPORT(tuneheardat) double js_tuneheardat();
ZIRPEL_IMPORT(setvoice) void js_setvoice(int voice);
ZIRPEL_IMPORT(armtimer) void js_armtimer(int id, double delayms);
ZIRPEL_IMPORT(settext) void js_settext(const char16_t* text, std::size_t length);

namespace {
using Clock = std::chrono::steady_clock;

// A tune as the worklet takes it: three numbers a step, its frequency, its duration and
// where its click falls, in microseconds.
std::vector<std::int32_t> stepsof(const Tune& tune) {
    std::vector<std::int32_t> steps;
    steps.reserve(tune.size() * 3);
    for (const ToneStep& step : tune) {
        steps.push_back(step.freqhz);
        steps.push_back(static_cast<std::int32_t>(step.duration.count()));
        steps.push_back(static_cast<std::int32_t>(step.beat.count()));
    }
    return steps;
}

// A moment of the page's clock (performance.now(), in ms) on the steady clock, which reads
// the same clock.
Clock::time_point atms(double ms) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}
}  // namespace

void WebTones::Beep(std::int32_t freqhz, std::int32_t durationms) {
    const auto now = Clock::now();
    // Tones asked for while the last still sounds follow it without a gap.
    const bool chained = beepsend_ > now;
    beepsend_ = (chained ? beepsend_ : now) + std::chrono::milliseconds(durationms);
    js_beep(freqhz, durationms, chained ? 1 : 0);
}

ToneService::Clock::time_point WebTones::playtune(std::shared_ptr<const Tune> tune) {
    const std::vector<std::int32_t> steps = stepsof(*tune);
    return atms(js_playtune(steps.data(), steps.size() / 3));
}

bool WebTones::tuneplacing() const { return js_tuneplacing() != 0; }

ToneService::Clock::time_point WebTones::tuneheardat() const { return atms(js_tuneheardat()); }

void WebTones::retune(std::shared_ptr<const Tune> tune, std::shared_ptr<const Tune> rounds) {
    const std::vector<std::int32_t> steps = stepsof(*tune);
    const std::vector<std::int32_t> later = rounds ? stepsof(*rounds) : std::vector<std::int32_t>{};
    js_retune(steps.data(), steps.size() / 3, later.data(), later.size() / 3);
}

void WebTones::setloop(bool on) { js_setloop(on ? 1 : 0); }

void WebTones::stoptune() { js_stoptune(); }

void WebTones::setvoice(Voice voice, std::shared_ptr<const NoteBank>) {
    js_setvoice(voice == Voice::Square ? 1 : 0);
}

void WebText::setText(const std::u16string& text) {
    text_ = text;
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        shown += text[i];
    }
    js_settext(shown.data(), shown.size());
    if (changed) changed();
}

void WebText::typed(const std::u16string& text) {
    // As the desktop's box: only a change of the text plays the keys.
    if (text == text_) return;
    text_ = text;
    if (changed) changed();
}

void WebTimer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        due_ = Clock::now() + interval_;
        arm(due_);
    } else {
        js_armtimer(id_, -1);
    }
}

void WebTimer::startat(Clock::time_point first) {
    enabled_ = true;
    due_ = first;
    arm(due_);
}

void WebTimer::arm(Clock::time_point at) {
    const double wait = std::chrono::duration<double, std::milli>(at - Clock::now()).count();
    js_armtimer(id_, std::max(0.0, wait));
}

void WebTimer::fire(const std::function<void()>& tick) {
    if (!enabled_) return;
    held_ = std::chrono::microseconds(-1);
    const Clock::time_point due = due_;
    tick();
    // The tick may have stopped the timer, or started it anew.
    if (!enabled_ || due_ != due) return;
    const Clock::time_point returned = std::max(Clock::now(), tones_.busyuntil());
    if (held_.count() >= 0) {
        due_ += held_;
    } else {
        // The latest grid point already passed, or the next one when none has.
        const auto passed = (returned - due_) / interval_;
        due_ += interval_ * std::max<decltype(passed)>(1, passed);
    }
    // One already past comes at once, which is when the tick returned.
    arm(std::max(due_, returned));
}

WebSession::WebSession() : performer(tuning, tones, keys, text, playtimer, recordtimer) {
    text.changed = [this] { performer.keytest(); };
}

void WebSession::choosemode(Mode chosen) {
    const int transpose = tuning.transpose;
    tuning.applymode(chosen);
    tuning.transpose = static_cast<std::int16_t>(transpose);
    mode = chosen;
    if (chosen != Mode::WordBased) scale = chosen;
    performer.retune();
}

void WebSession::settranspose(int semitones) {
    tuning.transpose = static_cast<std::int16_t>(clamptranspose(semitones));
    performer.retune();
}

Rendition WebSession::rendition() const {
    return {text.text(), tuning, scale, performer.tempo(), Sound{voice, std::nullopt, {}}};
}

WebSession& session() {
    static WebSession one;
    return one;
}

// The page's controls.
ZIRPEL_EXPORT void zp_typed(const char16_t* text, std::size_t length) {
    session().text.typed(astextboxholds(textat(text, length)));
}
ZIRPEL_EXPORT void zp_key(int virtualkey, int down) { session().keys.set(virtualkey, down != 0); }
ZIRPEL_EXPORT void zp_releasekeys() { session().keys.releaseall(); }
ZIRPEL_EXPORT void zp_go() { session().performer.go(); }
ZIRPEL_EXPORT void zp_goover(std::size_t first, std::size_t end) { session().performer.goover(first, end); }
ZIRPEL_EXPORT void zp_stop() { session().performer.stop(); }
ZIRPEL_EXPORT void zp_record() { session().performer.record(); }
ZIRPEL_EXPORT void zp_timerfired(int id) {
    WebSession& s = session();
    if (id == 0)
        s.playtimer.fire([&] { s.performer.playtick(); });
    else
        s.recordtimer.fire([&] { s.performer.recordtick(); });
}
ZIRPEL_EXPORT void zp_setmode(int mode) {
    session().choosemode(static_cast<Mode>(std::clamp(mode, 0, static_cast<int>(Mode::WordBased))));
}
ZIRPEL_EXPORT void zp_settempo(int percent) { session().performer.settempo(percent); }
ZIRPEL_EXPORT void zp_settranspose(int semitones) { session().settranspose(semitones); }
ZIRPEL_EXPORT void zp_setloop(int on) { session().performer.setloop(on != 0); }
ZIRPEL_EXPORT void zp_setmetronome(int on) { session().performer.setmetronome(on != 0); }
ZIRPEL_EXPORT void zp_setvoice(int voice) {
    session().voice = voice == 1 ? Voice::Square : Voice::Sine;
    session().tones.setvoice(session().voice, {});
}
// What the page shows: the settings brought into range, and the character Go! plays now (in
// the text box's CR LF count), or -1.
ZIRPEL_EXPORT int zp_mode() { return static_cast<int>(session().mode); }
ZIRPEL_EXPORT int zp_scale() { return static_cast<int>(session().scale); }
ZIRPEL_EXPORT int zp_tempo() { return session().performer.tempo(); }
ZIRPEL_EXPORT int zp_transpose() { return session().tuning.transpose; }
ZIRPEL_EXPORT int zp_playing() { return session().playtimer.isEnabled() ? 1 : 0; }
ZIRPEL_EXPORT int zp_recording() { return session().performer.recording() ? 1 : 0; }
ZIRPEL_EXPORT int zp_playedindex() {
    const WebSession& s = session();
    return s.playtimer.isEnabled() && s.performer.pos() >= 2 ? s.performer.pos() - 2 : -1;
}
