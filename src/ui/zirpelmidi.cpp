// The window's MIDI: the Play! menu's MIDI items, the ports opened as chosen, and notes that
// come in played as the letter keys they are in the current mode.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSettings>

#include "mididialog.h"
#include "perform/midiletters.h"
#include "zirpel.h"

void Zirpel::usemidi(MidiService& midi) {
    midi_ = &midi;
    mnumidiout->setEnabled(true);
    mnumidiin->setEnabled(true);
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
    if (choice.output && !midi_->openoutput(choice.destination.toStdString(), choice.channel, choice.midiOnly, error))
        problems << QStringLiteral("MIDI output: %1").arg(QString::fromStdString(error));
    midi_->closeinput();
    error.clear();
    if (choice.input &&
        !midi_->openinput(choice.source.toStdString(), [this](int note, bool on) { playmidinote(note, on); }, error))
        problems << QStringLiteral("MIDI input: %1").arg(QString::fromStdString(error));
    // The choice is remembered even when a port cannot be had now: it is tried again next time.
    midichoice_ = choice;
    if (settings_) midichoice_.save(*settings_);
    if (!problems.isEmpty()) dialogs_.showmessage(problems.join(QLatin1Char('\n')));
    return problems.isEmpty();
}

void Zirpel::playmidinote(int note, bool on) {
    if (note < 0 || note > 127) return;
    auto& held = midiHeld_[std::size_t(note)];
    if (!on) {
        if (held.letter == 0) return;
        const LetterKey key = std::exchange(held, LetterKey{});
        sendletterkey(key, QEvent::KeyRelease, false);
        return;
    }
    const LetterKey key = letterkeys(tuning_)[std::size_t(note)];
    if (key.letter == 0) return;  // not a letter's note in this mode
    held = key;
    sendletterkey(key, QEvent::KeyPress, false);
    // A key held down repeats; so does a held note, so that it sounds on and Record! keeps it.
    if (!midiRepeat_.isActive()) midiRepeat_.start();
}

void Zirpel::repeatmidinotes() {
    bool any = false;
    for (const LetterKey& key : midiHeld_) {
        if (key.letter == 0) continue;
        any = true;
        sendletterkey(key, QEvent::KeyPress, true);
    }
    if (!any) midiRepeat_.stop();
}

void Zirpel::sendletterkey(const LetterKey& key, QEvent::Type type, bool repeat) {
    const QChar letter = QLatin1Char(key.letter);
    const int code = Qt::Key_A + (key.letter - 'a');
    QKeyEvent event(type, code, key.shift ? Qt::ShiftModifier : Qt::NoModifier,
                    key.shift ? letter.toUpper() : letter, repeat);
    QApplication::sendEvent(Text1, &event);
}
