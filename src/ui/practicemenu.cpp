#include "practicemenu.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

#include "perform/tune.h"
#include "storedvalues.h"

namespace {
const QString tempokey = QStringLiteral("play/tempo");
const QString transposekey = QStringLiteral("play/transpose");
const QString loopkey = QStringLiteral("play/loop");
const QString metronomekey = QStringLiteral("play/metronome");
const QString followkey = QStringLiteral("play/caretfollows");

QAction* additem(QMenu& menu, const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
    QAction* item = menu.addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(shortcut);
    return item;
}
}  // namespace

PracticeMenu::PracticeMenu(QMenu& play, Performer& performer, Tuning& tuning, Dialogs& dialogs, Range range,
                           std::function<void()> retuned, QObject* parent)
    : QObject(parent),
      performer_(performer),
      tuning_(tuning),
      dialogs_(dialogs),
      range_(std::move(range)),
      retuned_(std::move(retuned)) {
    play.addSeparator();
    mnugofromcaret = additem(play, "mnugofromcaret", PracticeMenu::tr("Go! from &Caret"),
                             QKeySequence(QStringLiteral("Ctrl+Shift+G")));
    mnuloop = additem(play, "mnuloop", PracticeMenu::tr("&Loop"));
    mnuloop->setCheckable(true);
    mnumetronome = additem(play, "mnumetronome", PracticeMenu::tr("&Metronome"));
    mnumetronome->setCheckable(true);
    mnucaretfollows = additem(play, "mnucaretfollows", PracticeMenu::tr("Caret &Follows Go!"));
    mnucaretfollows->setCheckable(true);
    mnutempo = additem(play, "mnutempo", QString());
    mnufaster =
        additem(play, "mnufaster", PracticeMenu::tr("&Faster"), QKeySequence(QStringLiteral("Ctrl+]")));
    mnuslower =
        additem(play, "mnuslower", PracticeMenu::tr("&Slower"), QKeySequence(QStringLiteral("Ctrl+[")));
    mnutranspose = additem(play, "mnutranspose", QString());
    mnuoctaveup = additem(play, "mnuoctaveup", PracticeMenu::tr("Octave &Up"),
                          QKeySequence(QStringLiteral("Ctrl+Shift+Up")));
    mnuoctavedown = additem(play, "mnuoctavedown", PracticeMenu::tr("Octave &Down"),
                            QKeySequence(QStringLiteral("Ctrl+Shift+Down")));

    connect(mnugofromcaret, &QAction::triggered, this, [this] {
        const auto [first, end] = range_();
        performer_.goover(first, end);
    });
    connect(mnuloop, &QAction::toggled, this, [this](bool on) { setloop(on); });
    connect(mnumetronome, &QAction::toggled, this, [this](bool on) { setmetronome(on); });
    connect(mnucaretfollows, &QAction::toggled, this, [this] { save(); });
    connect(mnutempo, &QAction::triggered, this, [this] {
        if (const std::optional<int> chosen = dialogs_.asknumber(
                PracticeMenu::tr("Tempo"), PracticeMenu::tr("Tempo in percent (100: a letter lasts 100 ms):"),
                performer_.tempo(), slowesttempo, fastesttempo))
            settempo(*chosen);
    });
    connect(mnufaster, &QAction::triggered, this, [this] { settempo(performer_.tempo() + tempostep); });
    connect(mnuslower, &QAction::triggered, this, [this] { settempo(performer_.tempo() - tempostep); });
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
    performer_.settempo(percent);
    // caption() and save() read the tempo back from the performer, so they show and store what it
    // holds, not the number passed in.
    caption();
    save();
}

void PracticeMenu::settranspose(int semitones) {
    const int moved = clamptranspose(semitones);
    // Compared after clamping: a step past the limit from the limit itself changes nothing, so
    // nothing is saved and retuned_ is not called.
    if (moved == tuning_.transpose) return;
    tuning_.transpose = static_cast<std::int16_t>(moved);
    caption();
    save();
    // Comes last, when tuning_ already has the new value for the callback to use.
    if (retuned_) retuned_();
}

void PracticeMenu::setloop(bool on) {
    // Setting loop on from code while the item is unticked: showchecked() ticks it, toggled calls
    // setloop(true) again, and that inner call finds the tick right, tells the performer and
    // saves. The outer call then returns, so the work is done once. After a click the tick has
    // already changed, and the first call does the work.
    if (showchecked(mnuloop, on)) return;
    performer_.setloop(on);
    save();
}

// True when the tick had to change, which means the nested call has done the rest and the caller
// must stop.
bool PracticeMenu::showchecked(QAction* item, bool on) {
    if (item->isChecked() == on) return false;
    item->setChecked(on);  // comes back to the setter through toggled
    return true;
}

void PracticeMenu::setmetronome(bool on) {
    if (showchecked(mnumetronome, on)) return;
    performer_.setmetronome(on);
    save();
}

void PracticeMenu::caption() {
    mnutempo->setText(PracticeMenu::tr("&Tempo (%1 %)…").arg(performer_.tempo()));
    const int semitones = transpose();
    mnutranspose->setText(
        PracticeMenu::tr("T&ranspose (%1)…")
            .arg(semitones > 0 ? QStringLiteral("+%1").arg(semitones) : QString::number(semitones)));
    mnufaster->setEnabled(performer_.tempo() < fastesttempo);
    mnuslower->setEnabled(performer_.tempo() > slowesttempo);
    mnuoctaveup->setEnabled(semitones + 12 <= highesttranspose);
    mnuoctavedown->setEnabled(semitones - 12 >= lowesttranspose);
}

void PracticeMenu::save() const {
    if (!settings_) return;
    settings_->setValue(tempokey, performer_.tempo());
    settings_->setValue(transposekey, tuning_.transpose);
    settings_->setValue(loopkey, performer_.loop());
    settings_->setValue(metronomekey, performer_.metronome());
    settings_->setValue(followkey, mnucaretfollows->isChecked());
}
