#include "ui/menus/practicemenu.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

#include "perform/tune.h"
#include "ui/menus/menuitem.h"
#include "ui/menus/storedvalues.h"

namespace {
const QString tempokey = QStringLiteral("play/tempo");
const QString transposekey = QStringLiteral("play/transpose");
const QString loopkey = QStringLiteral("play/loop");
const QString metronomekey = QStringLiteral("play/metronome");
const QString followkey = QStringLiteral("play/caretfollows");
}  // namespace

PracticeMenu::PracticeMenu(QMenu& play, Piece& piece, Dialogs& dialogs, Range range, QObject* parent)
    : QObject(parent), piece_(piece), dialogs_(dialogs), range_(std::move(range)) {
    play.addSeparator();
    mnugofromcaret =
        additem(play, QStringLiteral("mnugofromcaret"), PracticeMenu::tr("Go! from &Caret"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Plays from the caret to the end, or the selection"),
                {QKeySequence(QStringLiteral("Ctrl+Shift+G"))});
    mnuloop = additem(play, QStringLiteral("mnuloop"), PracticeMenu::tr("&Loop"),
                      QT_TRANSLATE_NOOP("MenuDescriptions", "Go! starts again when it reaches the end"));
    mnuloop->setCheckable(true);
    mnumetronome =
        additem(play, QStringLiteral("mnumetronome"), PracticeMenu::tr("&Metronome"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "A click on every beat during Go! and Record!"));
    mnumetronome->setCheckable(true);
    mnucaretfollows =
        additem(play, QStringLiteral("mnucaretfollows"), PracticeMenu::tr("Caret &Follows Go!"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "The caret moves to each note as Go! plays it"));
    mnucaretfollows->setCheckable(true);
    mnutempo = additem(play, QStringLiteral("mnutempo"), QString(),
                       QT_TRANSLATE_NOOP("MenuDescriptions", "Chooses the pace, from 25 to 400 percent"));
    mnufaster = additem(play, QStringLiteral("mnufaster"), PracticeMenu::tr("&Faster"),
                        QT_TRANSLATE_NOOP("MenuDescriptions", "Plays 5 percent faster"),
                        {QKeySequence(QStringLiteral("Ctrl+]"))});
    mnuslower = additem(play, QStringLiteral("mnuslower"), PracticeMenu::tr("&Slower"),
                        QT_TRANSLATE_NOOP("MenuDescriptions", "Plays 5 percent slower"),
                        {QKeySequence(QStringLiteral("Ctrl+["))});
    mnutranspose =
        additem(play, QStringLiteral("mnutranspose"), QString(),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Moves every note by up to twelve semitones"));
    mnuoctaveup = additem(play, QStringLiteral("mnuoctaveup"), PracticeMenu::tr("Octave &Up"),
                          QT_TRANSLATE_NOOP("MenuDescriptions", "Moves every note an octave up"),
                          {QKeySequence(QStringLiteral("Ctrl+Shift+Up"))});
    mnuoctavedown = additem(play, QStringLiteral("mnuoctavedown"), PracticeMenu::tr("Octave &Down"),
                            QT_TRANSLATE_NOOP("MenuDescriptions", "Moves every note an octave down"),
                            {QKeySequence(QStringLiteral("Ctrl+Shift+Down"))});

    connect(mnugofromcaret, &QAction::triggered, this, [this] {
        const auto [first, end] = range_();
        piece_.performer().goover(first, end);
    });
    connect(mnuloop, &QAction::toggled, this, [this](bool on) { setloop(on); });
    connect(mnumetronome, &QAction::toggled, this, [this](bool on) { setmetronome(on); });
    connect(mnucaretfollows, &QAction::toggled, this, [this] { save(); });
    connect(mnutempo, &QAction::triggered, this, [this] {
        if (const std::optional<int> chosen = dialogs_.asknumber(
                PracticeMenu::tr("Tempo"), PracticeMenu::tr("Tempo in percent (100: a letter lasts 100 ms):"),
                piece_.performer().tempo(), slowesttempo, fastesttempo))
            settempo(*chosen);
    });
    connect(mnufaster, &QAction::triggered, this,
            [this] { settempo(piece_.performer().tempo() + tempostep); });
    connect(mnuslower, &QAction::triggered, this,
            [this] { settempo(piece_.performer().tempo() - tempostep); });
    connect(mnutranspose, &QAction::triggered, this, [this] {
        if (const std::optional<int> chosen = dialogs_.asknumber(
                PracticeMenu::tr("Transpose"), PracticeMenu::tr("Semitones every note is moved by:"),
                transpose(), lowesttranspose, highesttranspose))
            settranspose(*chosen);
    });
    connect(mnuoctaveup, &QAction::triggered, this, [this] { settranspose(transpose() + 12); });
    connect(mnuoctavedown, &QAction::triggered, this, [this] { settranspose(transpose() - 12); });
    caption();
}

void PracticeMenu::remember(QSettings& settings) {
    // Read before any is set: setting one saves them all.
    const int tempo = storedint(settings, tempokey, plaintempo);
    const int semitones = storedint(settings, transposekey, 0);
    const bool loop = settings.value(loopkey, false).toBool();
    const bool metronome = settings.value(metronomekey, false).toBool();
    const bool follows = settings.value(followkey, false).toBool();
    mnucaretfollows->setChecked(follows);
    settings_ = &settings;
    settempo(tempo);
    settranspose(semitones);
    setloop(loop);
    setmetronome(metronome);
}

bool PracticeMenu::caretfollows() const { return mnucaretfollows->isChecked(); }

void PracticeMenu::setcaretfollows(bool on) { mnucaretfollows->setChecked(on); }

void PracticeMenu::settempo(int percent) {
    piece_.performer().settempo(percent);
    caption();
    save();
}

void PracticeMenu::settranspose(int semitones) {
    const int moved = clamptranspose(semitones);
    if (moved == piece_.tuning().transpose) return;
    piece_.tuning().transpose = static_cast<std::int16_t>(moved);
    caption();
    save();
    piece_.retuned();
}

void PracticeMenu::setloop(bool on) {
    if (showchecked(mnuloop, on)) return;
    piece_.performer().setloop(on);
    save();
}

bool PracticeMenu::showchecked(QAction* item, bool on) {
    if (item->isChecked() == on) return false;
    item->setChecked(on);  // comes back to the setter through toggled
    return true;
}

void PracticeMenu::setmetronome(bool on) {
    if (showchecked(mnumetronome, on)) return;
    piece_.performer().setmetronome(on);
    save();
}

void PracticeMenu::caption() {
    mnutempo->setText(PracticeMenu::tr("&Tempo (%1 %)…").arg(piece_.performer().tempo()));
    const int semitones = transpose();
    mnutranspose->setText(
        PracticeMenu::tr("T&ranspose (%1)…")
            .arg(semitones > 0 ? QStringLiteral("+%1").arg(semitones) : QString::number(semitones)));
    mnufaster->setEnabled(piece_.performer().tempo() < fastesttempo);
    mnuslower->setEnabled(piece_.performer().tempo() > slowesttempo);
    mnuoctaveup->setEnabled(semitones + 12 <= highesttranspose);
    mnuoctavedown->setEnabled(semitones - 12 >= lowesttranspose);
}

void PracticeMenu::save() const {
    if (!settings_) return;
    settings_->setValue(tempokey, piece_.performer().tempo());
    settings_->setValue(transposekey, piece_.tuning().transpose);
    settings_->setValue(loopkey, piece_.performer().loop());
    settings_->setValue(metronomekey, piece_.performer().metronome());
    settings_->setValue(followkey, mnucaretfollows->isChecked());
}
