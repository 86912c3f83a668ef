#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <chrono>
#include <functional>

#include "perform/midiletters.h"
#include "tone/tuning.h"

// Notes that come in on the MIDI input, played as the letter keys they are in the current
// tuning. A note on presses its letter (with Shift for the semitone above a letter's note,
// where no letter has it); its note off lets go of that same letter, whatever the tuning has
// become meanwhile; a held note repeats as a held key does, so that it sounds on and Record!
// keeps it. Other notes are ignored. What a key does is the caller's: the window types it.
class MidiKeys : public QObject {
public:
    // A key goes down (a repeat when `repeat`) or up.
    using Send = std::function<void(const LetterKey& key, bool down, bool repeat)>;
    // How often a held key repeats on the desktop.
    static constexpr std::chrono::milliseconds repeatinterval{40};

    MidiKeys(const Tuning& tuning, Send send, QObject* parent = nullptr);

    void play(int note, bool on);

private:
    void repeat();

    const Tuning& tuning_;
    Send send_;
    std::array<LetterKey, 128> held_{};  // the letter each held note pressed
    QTimer repeat_;
};
