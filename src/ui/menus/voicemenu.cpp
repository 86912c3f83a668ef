#include "ui/menus/voicemenu.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "ui/dialogs/instrumentdialog.h"
#include "ui/menus/menuitem.h"

VoiceMenu::VoiceMenu(QMenuBar& bar, VoiceChoice& voices, Dialogs& dialogs, QWidget& window, QObject* parent)
    : QObject(parent), voices_(voices), dialogs_(dialogs), window_(window) {
    QMenu& menu = *addmenu(bar, QStringLiteral("mnuvoice"), tr("&Voice"),
                           QT_TRANSLATE_NOOP("MenuDescriptions", "What every note sounds like"));
    mnusine = additem(menu, QStringLiteral("mnusine"), tr("Sine"),
                      QT_TRANSLATE_NOOP("MenuDescriptions", "A smooth tone, the program's own"));
    mnusquare = additem(menu, QStringLiteral("mnusquare"), tr("Square"),
                        QT_TRANSLATE_NOOP("MenuDescriptions", "A bright tone, like a computer's speaker"));
    connect(mnusine, &QAction::triggered, this, [this] { voices_.choosevoice(Voice::Sine); });
    connect(mnusquare, &QAction::triggered, this, [this] { voices_.choosevoice(Voice::Square); });
    menu.addSeparator();
    for (const ShortlistEntry& entry : instrumentshortlist) {
        const QString label = QString::fromLatin1(entry.label.data(), qsizetype(entry.label.size()));
        // The menu says the name in the user's language (translatednames.cpp lists them).
        const QString caption = QCoreApplication::translate("Instruments", entry.label.data());
        QAction* item = additem(
            menu,
            QStringLiteral("mnuinstrument_") +
                QString::fromLatin1(entry.key.data(), qsizetype(entry.key.size())),
            caption,
            QT_TRANSLATE_NOOP("MenuDescriptions", "Plays every note on this instrument of the SoundFont"));
        const Preset preset{0, entry.program, label.toStdString()};
        connect(item, &QAction::triggered, this, [this, preset] { voices_.chooseinstrument(preset); });
        instrumentitems_.emplace_back(item, entry.program);
    }
    menu.addSeparator();
    mnumoreinstruments =
        additem(menu, QStringLiteral("mnumoreinstruments"), tr("More Instruments…"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Chooses any instrument of the SoundFont"));
    mnusoundfont = additem(
        menu, QStringLiteral("mnusoundfont"), tr("SoundFont…"),
        QT_TRANSLATE_NOOP("MenuDescriptions", "Chooses the SoundFont file the instruments come from"));
    // Says why the instruments cannot be chosen, when they cannot.
    mnunoinstruments =
        additem(menu, QStringLiteral("mnunoinstruments"), tr("Instruments need FluidSynth"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Instruments play once FluidSynth is installed"));
    mnunoinstruments->setEnabled(false);
    connect(mnumoreinstruments, &QAction::triggered, this, &VoiceMenu::choosemoreinstruments);
    connect(mnusoundfont, &QAction::triggered, this, &VoiceMenu::asksoundfont);
    // More Instruments... is checked while an instrument of its list, not of the short one, plays.
    for (QAction* item : {mnusine, mnusquare, mnumoreinstruments}) item->setCheckable(true);
    for (const auto& each : instrumentitems_) each.first->setCheckable(true);
    connect(&voices_, &VoiceChoice::changed, this, &VoiceMenu::showchoice);
    connect(&voices_, &VoiceChoice::presetsready, this, &VoiceMenu::presetsloaded);
    showchoice();
}

void VoiceMenu::showchoice() {
    const Voice voice = voices_.voice();
    const std::optional<Preset>& instrument = voices_.instrument();
    mnusine->setChecked(voice == Voice::Sine);
    mnusquare->setChecked(voice == Voice::Square);
    for (const auto& [item, program] : instrumentitems_)
        item->setChecked(voice == Voice::Instrument && instrument && instrument->bank == 0 &&
                         instrument->program == program);
    // An instrument from the long list is shown checked on More Instruments.
    const bool listed = voice == Voice::Instrument && instrument &&
                        std::any_of(instrumentitems_.begin(), instrumentitems_.end(), [&](const auto& each) {
                            return instrument->bank == 0 && instrument->program == each.second;
                        });
    mnumoreinstruments->setChecked(voice == Voice::Instrument && !listed);
    const bool havefont = voices_.havefont();
    for (const auto& each : instrumentitems_) each.first->setEnabled(havefont);
    mnumoreinstruments->setEnabled(havefont);
    mnusoundfont->setEnabled(voices_.instruments() != nullptr);
    mnunoinstruments->setVisible(!havefont);
    mnunoinstruments->setText(voices_.instruments()
                                  ? tr("No SoundFont is installed (fluid-soundfont-gm): choose one")
                                  : tr("Instruments need FluidSynth"));
}

void VoiceMenu::presetsloaded(const QString& font) {
    const std::vector<Preset>* presets = voices_.presets();
    if (!presets || font != voices_.currentfont()) return;
    // The short list shows what this font calls its instruments.
    for (const auto& [item, program] : instrumentitems_) {
        const auto named = std::find_if(
            presets->begin(), presets->end(),
            [program = program](const Preset& p) { return p.bank == 0 && p.program == program; });
        item->setToolTip(named != presets->end() ? QString::fromStdString(named->name) : QString());
        item->setEnabled(named != presets->end());
    }
}

void VoiceMenu::choosemoreinstruments() {
    InstrumentService* instruments = voices_.instruments();
    if (!instruments) return;
    InstrumentDialog dialog(&window_);
    const QString font = voices_.currentfont();
    auto fill = [&] {
        if (const std::vector<Preset>* presets = voices_.presets())
            dialog.setpresets(*presets,
                              voices_.voice() == Voice::Instrument ? voices_.instrument() : std::nullopt);
        else
            dialog.setfailure(voices_.lasterror().isEmpty() ? tr("The SoundFont could not be loaded.")
                                                            : voices_.lasterror());
    };
    if (voices_.presets()) {
        fill();
    } else {
        connect(&voices_, &VoiceChoice::presetsready, &dialog, [&](const QString& ready) {
            if (ready == font) fill();
        });
        instruments->load(font.toStdString());
    }
    if (dialog.exec() == QDialog::Accepted) {
        if (const std::optional<Preset> preset = dialog.chosen()) voices_.chooseinstrument(*preset);
    }
    showchoice();  // the item checks itself when triggered
}

void VoiceMenu::asksoundfont() {
    const QString path = dialogs_.asksoundfont(voices_.currentfont());
    if (!path.isEmpty()) voices_.choosesoundfont(path);
}
