#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instruments.h"
#include "notebank.h"
#include "voice.h"

// The two platform services through which the program sounds tones and reads the keyboard.

// Tones below this are silence: the 20 Hz rest among them.
inline constexpr std::int32_t lowestaudiblehz = 37;

// One step of a tune: a tone (below 37 Hz: silence) held for its duration. Each step begins
// where the one before it ends.
struct ToneStep {
    std::int32_t freqhz = 0;
    std::chrono::microseconds duration{0};
    // A metronome click falls this far into the step; negative: none. Only Go! and Record!
    // ask for clicks; files never hold them.
    std::chrono::microseconds beat{-1};
    bool operator==(const ToneStep&) const = default;
};
using Tune = std::vector<ToneStep>;

// How many samples at `rate` a step's duration lasts (a 100 ms note: 4800 at 48 kHz).
inline std::int64_t samplesof(std::chrono::microseconds duration, int rate) {
    return (duration.count() * rate + 500'000) / 1'000'000;
}

class ToneService {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ToneService() = default;
    // Sounds freqhz for durationms and returns once the duration has passed, so calls in a
    // row sound one after another. A frequency below 37 Hz (the 20 Hz rest) is silence.
    virtual void Beep(std::int32_t freqhz, std::int32_t durationms) = 0;

    // A whole tune, known in advance, is played as one timeline without blocking: it can be
    // queued ahead against stalls and still start, stop or change at once.
    // Starts `tune` as soon as it can be heard (what still sounds fades out first) and returns
    // the moment on the steady clock at which its first step is heard; its later steps follow
    // at their durations from there.
    virtual Clock::time_point playtune(std::shared_ptr<const Tune> /*tune*/) { return Clock::now(); }
    // True while the tune last started waits for the sound system to place it (a stream
    // still opening); then tuneheardat() says where it went.
    virtual bool tuneplacing() const { return false; }
    // When the first step of the tune last started is heard: where the sound system placed
    // it, which may be later than playtune promised (a stream that had to open first).
    virtual Clock::time_point tuneheardat() const { return {}; }
    // The same tune in another tuning or at another tempo: steps that begin from a moment
    // soon after this call take their pitches and durations from `tune`, which must agree
    // with the tune playing on every step that may begin before then; what already sounds
    // finishes as it is. A looping tune plays `rounds` (when given) from its next round on.
    virtual void retune(std::shared_ptr<const Tune> /*tune*/, std::shared_ptr<const Tune> /*rounds*/ = {}) {}
    // With `on`, the tune playing and those started later begin again when they end, the
    // first step following the last as any step follows another.
    virtual void setloop(bool /*on*/) {}
    // Silences the tune at once, with a short fade.
    virtual void stoptune() {}
    // The next Beep comes from a tick that was due at this moment: if it follows a silence
    // it is placed there rather than at the moment of the call, so that a late tick does
    // not put its note late.
    virtual void settickdue(std::chrono::steady_clock::time_point /*due*/) {}
    // The voice of the tones that begin from now on, typed or played; an instrument's notes
    // come from `bank`, which the service keeps as long as a tone may play from it.
    virtual void setvoice(Voice /*voice*/, std::shared_ptr<const NoteBank> /*bank*/ = {}) {}
};

// MIDI ports of the program's own: the notes it sounds go out on one, and notes that come in
// on the other are played as letter keys.
class MidiService {
public:
    // Called on the UI thread for each note begun (true) or ended on the input. Under a flood
    // of notes, those that come while the UI thread is busy are merged: a note struck is
    // never lost, a repeated one may sound once.
    using NoteHandler = std::function<void(int note, bool on)>;

    virtual ~MidiService() = default;
    // Other programs' ports that the output can send to and the input can play from; empty,
    // with the reason in `error`, when MIDI cannot be had.
    virtual std::vector<std::string> destinations(std::string& error) = 0;
    virtual std::vector<std::string> sources(std::string& error) = 0;
    // Opens the output (connected to `destination` unless empty) with notes on `channel`
    // 1..16; `midionly` silences the program's own sound. False with the reason in `error`.
    virtual bool openoutput(const std::string& destination, int channel, bool midionly,
                            std::string& error) = 0;
    // Ends the notes sounding on it and closes it.
    virtual void closeoutput() = 0;
    virtual bool openinput(const std::string& source, NoteHandler handler, std::string& error) = 0;
    virtual void closeinput() = 0;
};

// Instruments of SoundFonts, whose notes are rendered ahead on a thread of the service's own,
// so that neither the window nor the audio waits for them.
class InstrumentService {
public:
    // Told on the service's thread: a font's presets once it is loaded, or why it could not
    // be loaded or has no such instrument.
    using Loaded = std::function<void(const std::string& font, const std::vector<Preset>& presets)>;
    using Failed = std::function<void(const std::string& font, const std::string& error)>;

    virtual ~InstrumentService() = default;
    // The SoundFont found where the system keeps them; empty when there is none.
    virtual std::string defaultfont() const = 0;
    virtual void setlisteners(Loaded loaded, Failed failed) = 0;
    // The notes of an instrument, at once and empty; `freqs` are rendered first, and until a
    // note is there, it sounds as a sine.
    virtual std::shared_ptr<const NoteBank> choose(const std::string& font, const Preset& preset,
                                                   const std::vector<std::int32_t>& freqs) = 0;
    // Notes the instrument last chosen should have soon.
    virtual void want(const std::vector<std::int32_t>& freqs) = 0;
    // Loads a font to tell its presets.
    virtual void load(const std::string& font) = 0;
    // Returns once every note wanted is rendered.
    virtual void waitidle() = 0;
};

class KeyStateService {
public:
    virtual ~KeyStateService() = default;
    // State of a virtual key as of the input event being handled; see isheld().
    virtual std::int16_t GetKeyState(std::int32_t virtualkey) = 0;
};

// Virtual-key codes: Shift, space, and a letter's code is that of its uppercase character.
inline constexpr std::int32_t vkshift = 16;
inline constexpr std::int32_t vkspace = 32;
inline constexpr std::int32_t vkofletter(char lowercaseletter) { return lowercaseletter - 'a' + 'A'; }

// A key that is down reports its whole upper byte set; toggle bits play no part.
inline constexpr std::int16_t keydownstate = static_cast<std::int16_t>(0xFF80);
inline constexpr bool isheld(std::int16_t state) { return (state & 0x1000) != 0; }
