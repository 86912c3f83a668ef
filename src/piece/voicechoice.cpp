#include "voicechoice.h"

#include <QSettings>

namespace {
// Where the choice is kept in the settings.
const QString voicekey = QStringLiteral("voice");
const QString instrumentkey = QStringLiteral("instrument");
const QString soundfontkey = QStringLiteral("soundfont");

QString nameof(Voice voice) {
    const std::string_view name = nameofvoice(voice);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString placeof(const Preset& preset) { return QStringLiteral("%1:%2").arg(preset.bank).arg(preset.program); }
}  // namespace

VoiceChoice::VoiceChoice(ToneService& tones, const Tuning& tuning, Dialogs& dialogs)
    : tones_(tones), tuning_(tuning), dialogs_(dialogs) {}

void VoiceChoice::keep(const QString& key, const QString& value) {
    if (settings_) settings_->setValue(key, value);
}

void VoiceChoice::remember(QSettings& settings) {
    settings_ = &settings;
    soundfont_ = settings.value(soundfontkey).toString();
    if (const std::optional<Voice> own = voicenamed(settings.value(voicekey).toString().toStdString()))
        choosevoice(*own);
}

void VoiceChoice::useinstruments(InstrumentService& instruments) {
    instruments_ = &instruments;
    instruments.setlisteners(
        [this](const std::string& font, const std::vector<Preset>& presets) {
            QMetaObject::invokeMethod(
                this, [this, font = QString::fromStdString(font), presets] { loaded(font, presets); },
                Qt::QueuedConnection);
        },
        [this](const std::string& font, const std::string& error) {
            QMetaObject::invokeMethod(
                this,
                [this, font = QString::fromStdString(font), error = QString::fromStdString(error)] {
                    failed(font, error);
                },
                Qt::QueuedConnection);
        });
    if (settings_ && settings_->value(voicekey).toString() == nameof(Voice::Instrument))
        remembered_ = parsepresetplace(settings_->value(instrumentkey).toString().toStdString());
    emit changed();
}

void VoiceChoice::restore() {
    if (const std::optional<Preset> preset = std::exchange(remembered_, std::nullopt))
        chooseinstrument(*preset);
}

QString VoiceChoice::currentfont() const {
    if (!soundfont_.isEmpty() || !instruments_) return soundfont_;
    return QString::fromStdString(instruments_->defaultfont());
}

const std::vector<Preset>* VoiceChoice::presets() const {
    return presetsfont_ == currentfont() && !presets_.empty() ? &presets_ : nullptr;
}

void VoiceChoice::choosevoice(Voice voice) {
    if (voice == Voice::Instrument) return;  // an instrument is chosen by its preset
    voice_ = voice;
    tones_.setvoice(voice);
    beforeinstrument_.reset();
    keep(voicekey, nameof(voice));
    emit changed();
}

void VoiceChoice::chooseinstrument(const Preset& preset) {
    if (!instruments_) return;
    const QString font = currentfont();
    if (font.isEmpty()) {
        dialogs_.showmessage(
            tr("No SoundFont is installed: install fluid-soundfont-gm, or choose one "
               "with Voice ▸ SoundFont…"));
        emit changed();
        return;
    }
    // What plays now is played again if this instrument cannot be had.
    if (!beforeinstrument_ || voice_ != Voice::Instrument)
        beforeinstrument_ = Played{voice_, instrument_, soundfont_, bank_};
    bank_ = instruments_->choose(font.toStdString(), preset, letterfrequencies(tuning_));
    instrument_ = preset;
    voice_ = Voice::Instrument;
    tones_.setvoice(Voice::Instrument, bank_);
    keep(voicekey, nameof(Voice::Instrument));
    keep(instrumentkey, placeof(preset));
    emit changed();
}

void VoiceChoice::retuned() {
    if (voice_ == Voice::Instrument && instruments_) instruments_->want(letterfrequencies(tuning_));
}

void VoiceChoice::failed(const QString& font, const QString& error) {
    lasterror_ = error;
    if (font == pendingfont_) {
        // A SoundFont chosen while no instrument plays: the one before it stays.
        pendingfont_.clear();
        soundfont_ = previousfont_;
        dialogs_.showmessage(error);
        emit changed();
        emit presetsready(font);
        return;
    }
    emit presetsready(font);
    if (voice_ != Voice::Instrument || font != currentfont()) return;
    dialogs_.showmessage(error);
    const Played before = beforeinstrument_.value_or(Played{Voice::Sine, std::nullopt, soundfont_, nullptr});
    beforeinstrument_.reset();
    soundfont_ = before.soundfont;
    if (before.voice == Voice::Instrument && before.instrument && before.bank) {
        instrument_ = before.instrument;
        bank_ = before.bank;
        tones_.setvoice(Voice::Instrument, bank_);
        keep(instrumentkey, placeof(*instrument_));
        keep(soundfontkey, soundfont_);
        emit changed();
        return;
    }
    instrument_.reset();
    bank_.reset();
    choosevoice(before.voice == Voice::Instrument ? Voice::Sine : before.voice);
    keep(soundfontkey, soundfont_);
}

void VoiceChoice::loaded(const QString& font, const std::vector<Preset>& presets) {
    if (font == pendingfont_) {
        pendingfont_.clear();
        keep(soundfontkey, soundfont_);
    }
    if (font != currentfont()) return;
    presets_ = presets;
    presetsfont_ = font;
    emit presetsready(font);
}

void VoiceChoice::choosesoundfont(const QString& path) {
    if (!instruments_) return;
    presets_.clear();
    presetsfont_.clear();
    if (voice_ == Voice::Instrument && instrument_) {
        // The instrument moves to the new font; if the font or the instrument cannot be had
        // there, the one before plays on.
        beforeinstrument_ = Played{voice_, instrument_, soundfont_, bank_};
        soundfont_ = path;
        const Preset preset = *instrument_;
        chooseinstrument(preset);
        keep(soundfontkey, soundfont_);
        return;
    }
    previousfont_ = soundfont_;
    pendingfont_ = path;
    soundfont_ = path;
    emit changed();
    instruments_->load(path.toStdString());
}

Sound VoiceChoice::sound() const {
    Sound chosen{voice_, instrument_, {}};
    if (voice_ != Voice::Instrument) return chosen;
    chosen.notes = [this](int rate, const std::vector<std::int32_t>& freqs, std::string& error) {
        std::shared_ptr<const NoteBank> bank = bank_;
        if (!instruments_ || !bank || bank->samplerate() != rate) {
            error = "The instrument cannot be rendered at the file's rate.";
            return std::shared_ptr<const NoteBank>();
        }
        instruments_->want(freqs);
        instruments_->waitidle();
        for (const std::int32_t freq : freqs) {
            if (!bank->has(freq)) {
                error = lasterror_.isEmpty() ? "The instrument's notes could not be rendered."
                                             : lasterror_.toStdString();
                return std::shared_ptr<const NoteBank>();
            }
        }
        return bank;
    };
    return chosen;
}
