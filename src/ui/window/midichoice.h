#pragma once

#include <QString>

class QSettings;

// What the user chose for MIDI, remembered between runs: whether the output and the input
// are open, what they are connected to (empty: any program may connect to them), the
// channel of the notes sent, and whether the program's own sound is off.
struct MidiChoice {
    bool output = false;
    QString destination;
    int channel = 1;
    bool midionly = false;
    bool input = false;
    QString source;

    bool operator==(const MidiChoice&) const = default;
    static MidiChoice load(const QSettings& settings);
    void save(QSettings& settings) const;
};
