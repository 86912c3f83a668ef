// The window's MIDI: the Play! menu's MIDI items, the ports opened as chosen, and notes that
// come in played as the letter keys they are in the current mode.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSettings>

#include "ui/dialogs/mididialog.h"
#include "ui/window/zirpel.h"

void Zirpel::usemidi(MidiService& midi) {
    midi_ = &midi;
    play_->enablemidi();
    if (settings_) midichoice_ = MidiChoice::load(*settings_);
}

void Zirpel::choosemidi() {
    if (!midi_) return;
    MidiDialog dialog(*midi_, midichoice_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    applymidi(dialog.choice());
}

bool Zirpel::applymidi(const MidiChoice& choice) {
    if (!midi_) return false;
    QStringList problems;
    std::string error;
    midi_->closeoutput();
    if (choice.output &&
        !midi_->openoutput(choice.destination.toStdString(), choice.channel, choice.midionly, error))
        problems << tr("MIDI output: %1").arg(QString::fromStdString(error));
    midi_->closeinput();
    error.clear();
    if (choice.input &&
        !midi_->openinput(
            choice.source.toStdString(), [this](int note, bool on) { playmidinote(note, on); }, error))
        problems << tr("MIDI input: %1").arg(QString::fromStdString(error));
    // The choice is remembered even when a port cannot be had now: it is tried again next time.
    midichoice_ = choice;
    if (settings_) midichoice_.save(*settings_);
    if (!problems.isEmpty()) dialogs_.showmessage(problems.join(QLatin1Char('\n')));
    return problems.isEmpty();
}

void Zirpel::playmidinote(int note, bool on) { midikeys_.play(note, on); }

void Zirpel::sendletterkey(const LetterKey& key, bool down, bool repeat) {
    const QChar letter = QLatin1Char(key.letter);
    const int code = Qt::Key_A + (key.letter - 'a');
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, code,
                    key.shift ? Qt::ShiftModifier : Qt::NoModifier, key.shift ? letter.toUpper() : letter,
                    repeat);
    QApplication::sendEvent(Text1, &event);
}
