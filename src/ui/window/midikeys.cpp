#include "ui/window/midikeys.h"

#include <utility>

MidiKeys::MidiKeys(const Tuning& tuning, Send send, QObject* parent)
    : QObject(parent), tuning_(tuning), send_(std::move(send)) {
    repeat_.setInterval(repeatinterval);
    connect(&repeat_, &QTimer::timeout, this, &MidiKeys::repeat);
}

void MidiKeys::play(int note, bool on) {
    if (note < 0 || note >= int(held_.size())) return;
    LetterKey& held = held_[std::size_t(note)];
    if (!on) {
        if (held.letter == 0) return;
        send_(std::exchange(held, LetterKey{}), false, false);
        return;
    }
    const LetterKey key = letterkeys(tuning_)[std::size_t(note)];
    if (key.letter == 0) return;  // not a letter's note in this tuning
    held = key;
    send_(key, true, false);
    if (!repeat_.isActive()) repeat_.start();
}

void MidiKeys::repeat() {
    bool any = false;
    for (const LetterKey& key : held_) {
        if (key.letter == 0) continue;
        any = true;
        send_(key, true, true);
    }
    if (!any) repeat_.stop();
}
