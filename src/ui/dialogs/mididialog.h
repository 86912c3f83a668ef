#pragma once

#include <QDialog>

#include "ui/window/midichoice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class MidiService;

// Play! > MIDI Output... and MIDI Input...: the ports to open and what they connect to. The
// other programs' ports are listed when the dialog opens; when MIDI cannot be had, it says why.
class MidiDialog : public QDialog {
    Q_OBJECT
public:
    MidiDialog(MidiService& midi, const MidiChoice& current, QWidget* parent = nullptr);
    MidiChoice choice() const;

private:
    QCheckBox* output_;
    QComboBox* destination_;
    QSpinBox* channel_;
    QCheckBox* midionly_;
    QCheckBox* input_;
    QComboBox* source_;
    QLabel* problem_;
};
