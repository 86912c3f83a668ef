// The window's Voice menu: the program's own voices, and the instruments of a SoundFont whose
// notes the instrument service renders ahead.
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>

#include "instrumentdialog.h"
#include "zirpel.h"

namespace {
// The settings hold this spelling under voicekey: choosevoice and chooseinstrument write it, and
// useinstruments compares against it to learn whether an instrument was playing last. The length
// goes along with the pointer because a string_view need not end in a null.
QString nameof(Voice voice) {
    const std::string_view name = nameofvoice(voice);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Bank 0 with program 40 becomes "0:40". useinstruments reads this form back through
// parsepresetplace; the preset's name is not stored.
QString placeof(const Preset& preset) { return QStringLiteral("%1:%2").arg(preset.bank).arg(preset.program); }
}  // namespace

// Has to run before anything else that touches the voice items, since checkvoiceitems uses their
// pointers unconditionally. The closing call to it comes after the last item is made for the same
// reason, and it leaves the instrument items disabled for as long as there is no service.
void Zirpel::buildvoicemenu(QMenu* menu) {
    auto additem = [this, menu](const QString& name, const QString& caption) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(name);
        return item;
    };
    mnusine = additem(QStringLiteral("mnusine"), QStringLiteral("Sine"));
    mnusquare = additem(QStringLiteral("mnusquare"), QStringLiteral("Square"));
    connect(mnusine, &QAction::triggered, this, [this] { choosevoice(Voice::Sine); });
    connect(mnusquare, &QAction::triggered, this, [this] { choosevoice(Voice::Square); });
    menu->addSeparator();
    for (const ShortlistEntry& entry : instrumentshortlist) {
        const QString label = QString::fromLatin1(entry.label.data(), qsizetype(entry.label.size()));
        QAction* item = additem(QStringLiteral("mnuinstrument_") + QString::fromLatin1(entry.key.data(), qsizetype(entry.key.size())), label);
        // Short list entries are in bank 0, which is why checkvoiceitems and presetsloaded match
        // them by program within that bank.
        const Preset preset{0, entry.program, label.toStdString()};
        connect(item, &QAction::triggered, this, [this, preset] { chooseinstrument(preset); });
        instrumentitems_.emplace_back(item, entry.program);
    }
    menu->addSeparator();
    mnumoreinstruments = additem(QStringLiteral("mnumoreinstruments"), QStringLiteral("More Instruments\u2026"));
    mnusoundfont = additem(QStringLiteral("mnusoundfont"), QStringLiteral("SoundFont\u2026"));
    // Says why the instruments cannot be chosen, when they cannot.
    mnunoinstruments = additem(QStringLiteral("mnunoinstruments"), QStringLiteral("Instruments need FluidSynth"));
    // A notice rather than a command: it is never enabled, and checkvoiceitems decides its wording
    // and whether it shows.
    mnunoinstruments->setEnabled(false);
    connect(mnumoreinstruments, &QAction::triggered, this, &Zirpel::choosemoreinstruments);
    connect(mnusoundfont, &QAction::triggered, this, &Zirpel::asksoundfont);
    // More Instruments... is checked while an instrument of its list, not of the short one, plays.
    for (QAction* item : {mnusine, mnusquare, mnumoreinstruments}) item->setCheckable(true);
    for (const auto& each : instrumentitems_) each.first->setCheckable(true);
    checkvoiceitems();
}

// Derives the whole menu state from voice_, instrument_, soundfont_ and instruments_, so it is
// called after a change to them. It is also called when a choice comes to nothing, because a
// checkable item toggles itself on being triggered and would otherwise show a voice that is not
// playing.
void Zirpel::checkvoiceitems() {
    mnusine->setChecked(voice_ == Voice::Sine);
    mnusquare->setChecked(voice_ == Voice::Square);
    for (const auto& [item, program] : instrumentitems_)
        item->setChecked(voice_ == Voice::Instrument && instrument_ && instrument_->bank == 0 &&
                         instrument_->program == program);
    // An instrument from the long list is shown checked on More Instruments.
    const bool listed = voice_ == Voice::Instrument && instrument_ &&
                        std::any_of(instrumentitems_.begin(), instrumentitems_.end(), [&](const auto& each) {
                            // The bank counts as well as the program: preset 8:40 is not taken for
                            // the short list's program 40, so More Instruments is checked for it.
                            return instrument_->bank == 0 && instrument_->program == each.second;
                        });
    mnumoreinstruments->setChecked(voice_ == Voice::Instrument && !listed);
    // A chosen path counts as a font before it has loaded; the service's default is asked for only
    // when no path is chosen.
    const bool havefont = instruments_ && (!soundfont_.isEmpty() || !instruments_->defaultfont().empty());
    for (const auto& each : instrumentitems_) each.first->setEnabled(havefont);
    mnumoreinstruments->setEnabled(havefont);
    mnusoundfont->setEnabled(instruments_ != nullptr);
    mnunoinstruments->setVisible(!havefont);
    mnunoinstruments->setText(instruments_ ? QStringLiteral("No SoundFont is installed (fluid-soundfont-gm): choose one")
                                           : QStringLiteral("Instruments need FluidSynth"));
}

// Switches to one of the program's own voices. With no instrument playing there is nothing to fall
// back from, so the remembered predecessor is dropped. instrument_ and bank_ keep their values.
void Zirpel::choosevoice(Voice voice) {
    // Returning here also leaves the stored voice untouched, so useinstruments can still find an
    // instrument named there after remember() has run.
    if (voice == Voice::Instrument) return;  // an instrument is chosen by its preset
    voice_ = voice;
    tones_.setvoice(voice);
    beforeInstrument_.reset();
    checkvoiceitems();
    if (settings_) settings_->setValue(voicekey, nameof(voice));
}

// Call it after remember(): without settings_ there is no earlier instrument to bring back. The
// service is kept by pointer and must stay alive while the window uses it.
void Zirpel::useinstruments(InstrumentService& instruments) {
    instruments_ = &instruments;
    // The service tells on its own thread; the window hears it on its own.
    instruments.setlisteners(
        [this](const std::string& font, const std::vector<Preset>& presets) {
            // The font and presets are captured as copies, because the call runs later from the
            // window's event loop, when the listener's references may be gone.
            QMetaObject::invokeMethod(this, [this, font = QString::fromStdString(font), presets] {
                presetsloaded(font, presets);
            }, Qt::QueuedConnection);
        },
        [this](const std::string& font, const std::string& error) {
            QMetaObject::invokeMethod(this, [this, font = QString::fromStdString(font), error = QString::fromStdString(error)] {
                instrumentfailed(font, error);
            }, Qt::QueuedConnection);
        });
    checkvoiceitems();
    // The instrument of the last run, once the window has been painted (see eventFilter): its
    // font loads off the UI thread, and its notes sound as sines until they are rendered.
    if (settings_ && settings_->value(voicekey).toString() == nameof(Voice::Instrument)) {
        restoreInstrument_ = parsepresetplace(settings_->value(instrumentkey).toString().toStdString());
        // If the text box is already on screen, a repaint is requested so that a paint event comes
        // to trigger the choice; otherwise showing the window brings one.
        if (restoreInstrument_ && Text1->viewport()->isVisible()) Text1->viewport()->update();
    }
}

// The chosen font wins over the service's default. The result is empty when there is neither,
// which chooseinstrument treats as having no font.
QString Zirpel::currentfont() const {
    if (!soundfont_.isEmpty() || !instruments_) return soundfont_;
    return QString::fromStdString(instruments_->defaultfont());
}

// Switches at once, before it is known whether the font loads; instrumentfailed undoes the switch
// if it does not. The fallback is not replaced while instruments follow one another: going from
// Sine to 0:0 and then to 0:40 keeps Sine as what to return to.
void Zirpel::chooseinstrument(const Preset& preset) {
    if (!instruments_) return;
    const QString font = currentfont();
    if (font.isEmpty()) {
        dialogs_.showmessage(QStringLiteral("No SoundFont is installed: install fluid-soundfont-gm, or choose one "
                                            "with Voice \u25b8 SoundFont\u2026"));
        checkvoiceitems();
        return;
    }
    // What plays now is played again if this instrument cannot be had.
    if (!beforeInstrument_ || voice_ != Voice::Instrument)
        beforeInstrument_ = Played{voice_, instrument_, soundfont_, bank_};
    // The bank is asked for the letter frequencies of the current tuning. bank_ may be overwritten
    // only now that the fallback holds its own share of the old one.
    bank_ = instruments_->choose(font.toStdString(), preset, letterfrequencies(tuning_));
    instrument_ = preset;
    voice_ = Voice::Instrument;
    tones_.setvoice(Voice::Instrument, bank_);
    checkvoiceitems();
    if (settings_) {
        settings_->setValue(voicekey, nameof(Voice::Instrument));
        settings_->setValue(instrumentkey, placeof(preset));
    }
}

// Handles three cases: a font chosen while an own voice played, a failure that no longer concerns
// what plays, and the failure of the current instrument, which brings back what played before.
void Zirpel::instrumentfailed(const QString& font, const QString& error) {
    // Stored before presetsready is emitted, because an open instrument dialog reads it when that
    // signal arrives.
    lastInstrumentError_ = error;
    if (font == pendingFont_) {
        // A SoundFont chosen while no instrument plays: the one before it stays.
        pendingFont_.clear();
        // The settings need no correction here: a pending font is written to them only once its
        // presets have arrived.
        soundfont_ = previousFont_;
        dialogs_.showmessage(error);
        checkvoiceitems();
        emit presetsready(font);
        return;
    }
    // Emitted ahead of the check below, so that a dialog waiting for this font hears of the
    // failure even while Sine or Square plays.
    emit presetsready(font);
    // A late failure, of a font left behind or after a return to an own voice, changes nothing
    // that plays.
    if (voice_ != Voice::Instrument || font != currentfont()) return;
    dialogs_.showmessage(error);
    const Played before = beforeInstrument_.value_or(Played{Voice::Sine, std::nullopt, soundfont_, nullptr});
    beforeInstrument_.reset();
    soundfont_ = before.soundfont;
    // Going back to an instrument needs both its preset and its bank. The fallback has kept that
    // bank alive, so it is handed to the tones again without another request to the service.
    if (before.voice == Voice::Instrument && before.instrument && before.bank) {
        instrument_ = before.instrument;
        bank_ = before.bank;
        tones_.setvoice(Voice::Instrument, bank_);
        checkvoiceitems();
        if (settings_) {
            // chooseinstrument had already stored the preset that failed, so the earlier one is
            // written over it.
            settings_->setValue(instrumentkey, placeof(*instrument_));
            settings_->setValue(soundfontkey, soundfont_);
        }
        return;
    }
    instrument_.reset();
    bank_.reset();
    // choosevoice ignores Voice::Instrument, so an earlier instrument without a usable bank
    // becomes Sine here instead of leaving the failed voice set.
    choosevoice(before.voice == Voice::Instrument ? Voice::Sine : before.voice);
    if (settings_) settings_->setValue(soundfontkey, soundfont_);
}

void Zirpel::presetsloaded(const QString& font, const std::vector<Preset>& presets) {
    if (font == pendingFont_) {
        pendingFont_.clear();
        // The font has proved loadable, so it may now be remembered for the next run.
        if (settings_) settings_->setValue(soundfontkey, soundfont_);
    }
    // Presets of a font that is no longer current are dropped, so presets_ and presetsFont_
    // describe the font in use.
    if (font != currentfont()) return;
    presets_ = presets;
    presetsFont_ = font;
    // The short list shows what this font calls its instruments.
    for (const auto& [item, program] : instrumentitems_) {
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding by its plain name.
        const auto named = std::find_if(presets.begin(), presets.end(), [program = program](const Preset& p) {
            return p.bank == 0 && p.program == program;
        });
        item->setToolTip(named != presets.end() ? QString::fromStdString(named->name) : QString());
        item->setEnabled(named != presets.end());
    }
    // Comes after presets_ and presetsFont_ are set, since the dialog's fill reads them in answer
    // to this signal.
    emit presetsready(font);
}

// Shows the presets at once if the current font's list is at hand. Otherwise it starts a load and
// fills the dialog when presetsready arrives, which can happen during exec() because that runs an
// event loop.
void Zirpel::choosemoreinstruments() {
    if (!instruments_) return;
    InstrumentDialog dialog(this);
    const QString font = currentfont();
    auto fill = [&] {
        // An empty list counts as a failure, so the dialog gets the last error or a general
        // message.
        if (presetsFont_ == font && !presets_.empty())
            dialog.setpresets(presets_, voice_ == Voice::Instrument ? instrument_ : std::nullopt);
        else
            dialog.setfailure(lastInstrumentError_.isEmpty() ? QStringLiteral("The SoundFont could not be loaded.")
                                                             : lastInstrumentError_);
    };
    if (presetsFont_ == font && !presets_.empty()) {
        fill();
    } else {
        // Connected before the load is started, with the dialog as context, so the connection and
        // its references to local variables end with the dialog.
        connect(this, &Zirpel::presetsready, &dialog, [&](const QString& ready) {
            if (ready == font) fill();
        });
        instruments_->load(font.toStdString());
    }
    if (dialog.exec() == QDialog::Accepted) {
        if (const std::optional<Preset> preset = dialog.chosen()) chooseinstrument(*preset);
    }
    checkvoiceitems();  // the item checks itself when triggered
}

void Zirpel::asksoundfont() {
    const QString path = dialogs_.asksoundfont(currentfont());
    if (!path.isEmpty()) choosesoundfont(path);
}

// With an instrument playing, the same preset is chosen again on the new font; otherwise the font
// is only loaded, and stays pending until presetsloaded or instrumentfailed answers.
void Zirpel::choosesoundfont(const QString& path) {
    if (!instruments_) return;
    // The old list is forgotten first, so that More Instruments loads the new font's presets
    // instead of showing these.
    presets_.clear();
    presetsFont_.clear();
    if (voice_ == Voice::Instrument && instrument_) {
        // The instrument moves to the new font; if the font or the instrument cannot be had
        // there, the one before plays on.
        beforeInstrument_ = Played{voice_, instrument_, soundfont_, bank_};
        // Changed only after the fallback has recorded the old font. chooseinstrument finds that
        // fallback in place and keeps it, so a failure returns to the old font and bank together.
        soundfont_ = path;
        const Preset preset = *instrument_;
        chooseinstrument(preset);
        // Written before the outcome is known; instrumentfailed puts the earlier font back.
        if (settings_) settings_->setValue(soundfontkey, soundfont_);
        return;
    }
    previousFont_ = soundfont_;
    pendingFont_ = path;
    // Made current before the load, because presetsloaded accepts only the current font's presets.
    soundfont_ = path;
    checkvoiceitems();
    instruments_->load(path.toStdString());
}

// Describes what plays now. For an own voice the notes function stays empty; for an instrument it
// fetches the rendered notes when called. It captures the window, so it must not be called after
// the window is gone.
Sound Zirpel::sound() {
    Sound chosen{voice_, instrument_, {}};
    if (voice_ != Voice::Instrument) return chosen;
    chosen.notes = [this](int rate, const std::vector<std::int32_t>& freqs, std::string& error) {
        // Takes the bank current at the call, not the one from when sound() ran, and its own share
        // keeps that bank alive through the wait below.
        std::shared_ptr<const NoteBank> bank = bank_;
        // Notes are not resampled: a bank rendered at 44100 is refused for a file at 48000.
        if (!instruments_ || !bank || bank->sampleRate() != rate) {
            error = "The instrument cannot be rendered at the file's rate.";
            return std::shared_ptr<const NoteBank>();
        }
        instruments_->want(freqs);
        // Blocks the calling thread until the service has no work left, so that the check below
        // sees finished notes.
        instruments_->waitidle();
        for (const std::int32_t freq : freqs) {
            // One missing frequency fails the whole request, so the caller gets a bank with all
            // the notes it asked for or none.
            if (!bank->has(freq)) {
                error = lastInstrumentError_.isEmpty() ? "The instrument's notes could not be rendered."
                                                       : lastInstrumentError_.toStdString();
                return std::shared_ptr<const NoteBank>();
            }
        }
        return bank;
    };
    return chosen;
}
