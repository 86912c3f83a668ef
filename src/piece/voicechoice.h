#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs.h"
#include "tone/services.h"
#include "tone/sound.h"
#include "tone/tuning.h"

class QSettings;

// The voice every note sounds in: the program's own (Sine, Square) or an instrument of a
// SoundFont, whose notes the instrument service renders ahead in the current tuning. It
// remembers the choice, and when an instrument or a font cannot be had it says so and the
// voice before plays on. It knows no window: the Voice menu shows its state (changed) and
// passes the user's choices to it.
class VoiceChoice : public QObject {
    Q_OBJECT
public:
    VoiceChoice(ToneService& tones, const Tuning& tuning, Dialogs& dialogs);

    // Remembers the choice in these settings; the voice remembered there plays again (an
    // instrument only once the instruments are known and restore() is called).
    void remember(QSettings& settings);
    // SoundFont instruments to choose from. The service tells on its own thread; this hears
    // it on its own.
    void useinstruments(InstrumentService& instruments);
    // An instrument remembered from the last run waits to be chosen again: the window does so
    // once it is painted, so that loading its font does not slow the window's coming up.
    bool restorepending() const { return remembered_.has_value(); }
    void restore();

    void choosevoice(Voice voice);  // Sine or Square
    // Plays every note on the preset of the current SoundFont; a failure to load it is said
    // and the voice before it plays on.
    void chooseinstrument(const Preset& preset);
    // Loads another SoundFont for the instruments (the current one is played on it).
    void choosesoundfont(const QString& path);
    // The tuning changed: an instrument renders the new notes first.
    void retuned();

    Voice voice() const { return voice_; }
    const std::optional<Preset>& instrument() const { return instrument_; }
    QString soundfont() const { return soundfont_; }  // chosen; empty: the system's
    // The font the instruments play from: the one chosen, else the system's (empty: none).
    QString currentfont() const;
    InstrumentService* instruments() const { return instruments_; }
    bool havefont() const { return instruments_ && !currentfont().isEmpty(); }
    // The presets of the current font, once loaded.
    const std::vector<Preset>* presets() const;
    QString lasterror() const { return lasterror_; }
    // What Export plays.
    Sound sound() const;

signals:
    // What plays, or what can be chosen, changed.
    void changed();
    // A SoundFont's presets are known, or the font could not be loaded (an empty list).
    void presetsready(const QString& font);

private:
    void failed(const QString& font, const QString& error);
    void loaded(const QString& font, const std::vector<Preset>& presets);
    void keep(const QString& key, const QString& value);

    ToneService& tones_;
    const Tuning& tuning_;
    Dialogs& dialogs_;
    QSettings* settings_ = nullptr;
    InstrumentService* instruments_ = nullptr;

    Voice voice_ = Voice::Sine;
    // The instrument chosen, on the font chosen (empty: the one the system has), its notes,
    // and what played before it, to go back to when it cannot be had.
    std::optional<Preset> instrument_;
    QString soundfont_;
    std::shared_ptr<const NoteBank> bank_;
    struct Played {
        Voice voice;
        std::optional<Preset> instrument;
        QString soundfont;
        std::shared_ptr<const NoteBank> bank;
    };
    std::optional<Played> beforeinstrument_;
    std::optional<Preset> remembered_;
    std::vector<Preset> presets_;
    QString presetsfont_;
    QString pendingfont_, previousfont_;  // a font being loaded to be chosen, and the one before
    QString lasterror_;
};
