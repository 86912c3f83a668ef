#include "zirpel.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QUrl>

#include "accessiblemenuitem.h"
#include "menudescriptions.h"
#include "scoreview.h"
#include "workkeeper.h"

namespace {
constexpr QSize clientSize(457, 233);  // 6855 x 3495 twips
}  // namespace

Zirpel::Zirpel(ToneService& tones, KeyStateService& keys, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      Text1(new QPlainTextEdit(this)),
      CommonDialog1(dialogs),
      voices_(tones, tuning_, dialogs),
      textbox_(*Text1,
               [this] {
                   performer_.keytest();
                   if (keeper_) keeper_->changed();
                   if (score_) score_->changed();
               }),
      Timer1(tickinterval, [this] { playtick(); }),
      Timer2(tickinterval, [this] { recordtick(); }),
      performer_(tuning_, tones, keys, textbox_, Timer1, Timer2),
      files_(CommonDialog1, textbox_, dialogs),
      dialogs_(dialogs),
      tones_(tones),
      midikeys_(tuning_,
                [this](const LetterKey& key, bool down, bool repeat) { sendletterkey(key, down, repeat); }) {
    // Before any item is asked for: a screen reader's first look at a menu keeps what it found.
    AccessibleMenuItem::install();
    setObjectName(QStringLiteral("zirpel"));
    setWindowTitle(QStringLiteral("Zirpel!"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setWordWrapMode(QTextOption::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFixedSize(clientSize);
    Text1->setAccessibleName(tr("Melody"));
    Text1->setAccessibleDescription(textboxdescription());
    // The frame's lines cover only part of its width at fractional and high scales: the rest
    // is painted in the system's colour, never the form's.
    Text1->setAutoFillBackground(true);
    setCentralWidget(Text1);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Files dropped anywhere on the window open; dropped text is still inserted.
    setAcceptDrops(true);
    Text1->viewport()->installEventFilter(this);

    Timer1.setearly(showlead);

    buildmenus();
    pinpalettes();
    performer_.onsounding([this](char letter) { help_->sounding(letter); });
    files_.onsettled([this] { settled(); });
    tuning_.basefreq = basefreqHz;
    tuning_.stepsize = 1;
    Text1->setFocus();
}

void Zirpel::buildmenus() {
    auto additem = [this](QMenu* menu, const char* name, const QString& caption,
                          const QKeySequence& shortcut = {}) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcut(shortcut);
        return item;
    };

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* mnufile = file->menuAction();
    mnufile->setObjectName(QStringLiteral("mnufile"));
    QAction* mnuopen = additem(file, "mnuopen", tr("Open"), QKeySequence(QStringLiteral("Ctrl+O")));
    recentmenu_ = file->addMenu(tr("Open &Recent"));
    mnurecent = recentmenu_->menuAction();
    mnurecent->setObjectName(QStringLiteral("mnurecent"));
    // Filled as it opens, so that files gone since are shown greyed.
    connect(recentmenu_, &QMenu::aboutToShow, this, &Zirpel::fillrecentmenu);
    fillrecentmenu();
    QAction* mnusave = additem(file, "mnusave", tr("Save"), QKeySequence(QStringLiteral("Ctrl+S")));
    QAction* mnusaveas = additem(file, "mnusaveas", tr("Save As"));
    QAction* mnuexport = additem(file, "mnuexport", tr("Export…"));
    QAction* mnuprint = additem(file, "mnuprint", tr("Print…"), QKeySequence::Print);
    QAction* mnuclear = additem(file, "mnuclear", tr("Clear"), QKeySequence(QStringLiteral("Ctrl+Q")));
    QAction* mnuexit = additem(file, "mnuexit", tr("Exit"));

    QMenu* mode = menuBar()->addMenu(tr("&Mode"));
    QAction* mnumode = mode->menuAction();
    mnumode->setObjectName(QStringLiteral("mnumode"));
    QAction* mnuchromatic = additem(mode, "mnuchromatic", tr("Chromatic"));
    QAction* mnuwholetone = additem(mode, "mnuwholetone", tr("Whole Tone"));
    QAction* mnumajor = additem(mode, "mnumajor", tr("Major"));
    QAction* mnuminor = additem(mode, "mnuminor", tr("Minor"));
    QAction* mnuhar = additem(mode, "mnuhar", tr("Harmonic minor"));
    QAction* mnuwordbased = additem(mode, "mnuwordbased", tr("Word Based"));

    QMenu* voice = menuBar()->addMenu(tr("&Voice"));
    QAction* mnuvoice = voice->menuAction();
    mnuvoice->setObjectName(QStringLiteral("mnuvoice"));
    buildvoicemenu(voice);

    QMenu* play = menuBar()->addMenu(tr("&Play!"));
    QAction* mnuplay = play->menuAction();
    mnuplay->setObjectName(QStringLiteral("mnuplay"));
    QAction* mnugo = additem(play, "mnugo", tr("Go!"), QKeySequence(QStringLiteral("Ctrl+G")));
    QAction* mnustop = additem(play, "mnustop", tr("Stop!"), QKeySequence(QStringLiteral("Ctrl+T")));
    QAction* mnurecord = additem(play, "mnurecord", tr("Record!"), QKeySequence(QStringLiteral("Ctrl+R")));
    mnumidiout = additem(play, "mnumidiout", tr("MIDI Output…"));
    mnumidiin = additem(play, "mnumidiin", tr("MIDI Input…"));
    // Enabled once the program has MIDI ports to offer.
    for (QAction* item : {mnumidiout, mnumidiin}) {
        item->setEnabled(false);
        connect(item, &QAction::triggered, this, &Zirpel::choosemidi);
    }

    connect(mnuopen, &QAction::triggered, this, [this] { openfile(QString()); });
    connect(mnusave, &QAction::triggered, this, [this] { files_.save(); });
    connect(mnusaveas, &QAction::triggered, this, [this] { files_.saveas(); });
    connect(mnuexport, &QAction::triggered, this,
            [this] { files_.exporttune(tuning_, voices_.sound(), performer_.tempo(), scale_); });
    connect(mnuprint, &QAction::triggered, this,
            [this] { files_.printscore(tuning_, scale_, performer_.tempo()); });
    connect(mnuclear, &QAction::triggered, this, [this] { files_.clear(); });
    connect(mnuexit, &QAction::triggered, this, &QWidget::close);

    modeitems_ = {mnuchromatic, mnuwholetone, mnumajor, mnuminor, mnuhar, mnuwordbased};
    // The Mode enumeration lists the modes in menu order.
    for (std::size_t i = 0; i < modeitems_.size(); ++i) {
        QAction* item = modeitems_[i];
        item->setCheckable(true);
        const Mode itemMode = static_cast<Mode>(i);
        connect(item, &QAction::triggered, this, [this, item, itemMode] { choosemode(item, itemMode); });
    }
    mnuchromatic->setChecked(true);

    connect(mnugo, &QAction::triggered, this, [this] {
        performer_.go();
        highlightplaying();
    });
    connect(mnustop, &QAction::triggered, this, [this] {
        performer_.stop();
        highlightplaying();
    });
    connect(mnurecord, &QAction::triggered, this, [this] {
        performer_.record();
        highlightplaying();
    });
    practice_ = new PracticeMenu(
        *play, performer_, tuning_, dialogs_, [this] { return caretrange(); }, [this] { retuned(); }, this);
    QAction* mnuwhereami =
        additem(play, "mnuwhereami", tr("&Where Am I"), QKeySequence(QStringLiteral("Ctrl+I")));
    connect(mnuwhereami, &QAction::triggered, this, &Zirpel::saywhere);

    QMenu* view = menuBar()->addMenu(tr("Vie&w"));
    view->menuAction()->setObjectName(QStringLiteral("mnuview"));
    view_ = new ViewMenu(*view, *Text1, this);
    connect(view_, &ViewMenu::scoretoggled, this, &Zirpel::showscore);
    connect(view_, &ViewMenu::scorefocus, this, &Zirpel::gotoscore);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->menuAction()->setObjectName(QStringLiteral("mnuhelp"));
    help_ = new HelpMenu(
        *help, *this, tuning_, [this] { return soundnow(); }, this);
    connect(view_, &ViewMenu::namingchanged, help_, &HelpMenu::retuned);
    describemenus(*this);
}

QString Zirpel::soundnow() const {
    // The voice as the Voice menu names it, in the user's language (an instrument of the short
    // list too; one from elsewhere in the font by the font's own name).
    const QString voice = voices_.voice() == Voice::Instrument && voices_.instrument()
                              ? QCoreApplication::translate("Instruments", voices_.instrument()->name.c_str())
                          : voices_.voice() == Voice::Square ? tr("Square")
                                                             : tr("Sine");
    const QString system = soundsystem_ ? soundsystem_() : QString();
    return tr("%1, voice %2").arg(system.isEmpty() ? tr("no sound device open yet") : system, voice);
}

void Zirpel::pinpalettes() {
    // The form's own back colour, hidden behind the text box; the menus keep the theme's, the
    // text and its highlight made readable where the desktop's are not.
    QPalette plain = paletteof(Theme::System, QApplication::palette());
    // Every role set, so that none is inherited from the form's red back.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const auto each = static_cast<QPalette::ColorRole>(role);
            plain.setColor(group, each, plain.color(group, each));
        }
    }
    QPalette back = plain;
    back.setColor(QPalette::Window, QColor(192, 0, 0));
    setPalette(back);
    menuBar()->setPalette(plain);
    // The menus that drop down are windows of their own: the same readable colours for them.
    for (QMenu* menu : findChildren<QMenu*>()) menu->setPalette(plain);
    Text1->setPalette(plain);
    highlightplaying();
}

QString Zirpel::textboxdescription() {
    return tr("Every letter is a note; type to play, Go! plays the text");
}

void Zirpel::saysplaying(int position) {
    const QChar played = position >= 0 ? Text1->document()->characterAt(position) : QChar();
    help_->sounding(played.toLower().toLatin1());
    // A screen reader that follows the text box hears the character being played; nothing is
    // said when none listens.
    if (!QAccessible::isActive()) return;
    Text1->setAccessibleDescription(position >= 0 ? tr("Playing %1").arg(played) : textboxdescription());
}

std::pair<std::size_t, std::size_t> Zirpel::caretrange() const {
    const std::u16string text = textbox_.text();
    const QTextCursor cursor = Text1->textCursor();
    if (!cursor.hasSelection()) return {TextBoxAdapter::textindex(text, cursor.position()), text.size()};
    return {TextBoxAdapter::textindex(text, cursor.selectionStart()),
            TextBoxAdapter::textindex(text, cursor.selectionEnd())};
}

Zirpel::~Zirpel() = default;

// The recent files, the snapshots of unsaved work and the end of a session: zirpelmemory.cpp.

// The Voice menu and the instruments: zirpelvoice.cpp.

void Zirpel::choosemode(QAction* item, Mode mode) {
    for (QAction* each : modeitems_) each->setChecked(each == item);
    tuning_.applymode(mode);
    mode_ = mode;
    if (mode != Mode::WordBased) scale_ = mode;
    retuned();
}

void Zirpel::retuned() {
    performer_.retune();
    voices_.retuned();
    help_->retuned();
    if (score_) score_->changed();
}

void Zirpel::playtick() {
    // Each tick comes as its character is heard: that character is shown now, painted at
    // once rather than when the event loop comes round to it.
    performer_.playtick();
    highlightplaying();
    Text1->viewport()->repaint();
}

void Zirpel::recordtick() {
    performer_.recordtick();
    // The caret and the view follow the growing end of the recording.
    Text1->moveCursor(QTextCursor::End);
    Text1->ensureCursorVisible();
}

void Zirpel::highlightplaying() {
    QList<QTextEdit::ExtraSelection> marks;
    // The last tick played the character before pos.
    const int position =
        Timer1.isEnabled() ? TextBoxAdapter::documentposition(performer_.song(), performer_.pos() - 1) : -1;
    if (position >= 0 && position < Text1->document()->characterCount() - 1) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(Text1->document());
        mark.cursor.setPosition(position);
        mark.cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        mark.format.setBackground(Text1->palette().color(QPalette::Highlight));
        mark.format.setForeground(Text1->palette().color(QPalette::HighlightedText));
        marks.append(mark);
        showposition(position);
    }
    Text1->setExtraSelections(marks);
    const int shown = marks.isEmpty() ? -1 : position;
    if (shown == highlighted_) return;
    highlighted_ = shown;
    if (score_) score_->sethighlight(playingcharacter());
    saysplaying(shown);
    followplaying(shown);
    emit highlighted(shown);
}

int Zirpel::playingcharacter() const {
    // pos counts from 1 and is past the character the last tick played.
    return highlighted_ >= 0 ? int(performer_.pos()) - 2 : -1;
}

void Zirpel::showposition(int position) {
    // Scrolls the view, never the caret or the selection, until the character is visible.
    QTextCursor at(Text1->document());
    at.setPosition(position);
    const QRect viewport = Text1->viewport()->rect();
    QRect shown = Text1->cursorRect(at);
    QScrollBar* vertical = Text1->verticalScrollBar();
    // Without wrapping, the vertical scroll bar counts lines.
    const int lineHeight = std::max(1, Text1->fontMetrics().lineSpacing());
    if (shown.top() < viewport.top())
        vertical->setValue(vertical->value() - (viewport.top() - shown.top() + lineHeight - 1) / lineHeight);
    else if (shown.bottom() > viewport.bottom())
        vertical->setValue(vertical->value() +
                           (shown.bottom() - viewport.bottom() + lineHeight - 1) / lineHeight);
    shown = Text1->cursorRect(at);
    QTextCursor after = at;
    after.movePosition(QTextCursor::NextCharacter);
    const int right =
        after.blockNumber() == at.blockNumber() ? Text1->cursorRect(after).left() : shown.right();
    // Leaving the view on either side, the character moves a quarter of the width in from the
    // left edge: the view jumps now and then instead of creeping with every note.
    QScrollBar* horizontal = Text1->horizontalScrollBar();
    if (shown.left() < viewport.left() || right > viewport.right())
        horizontal->setValue(horizontal->value() + shown.left() - viewport.width() / 4);
}

bool Zirpel::openfile(const QString& path) {
    // The recording would otherwise be written over the opened text by the next tick.
    performer_.endrecording();
    if (!files_.open(path)) return false;
    Text1->moveCursor(QTextCursor::Start);
    return true;
}

bool Zirpel::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The theme or the desktop's palette changed (told to the window, not to its children).
    if (event->type() == QEvent::ApplicationPaletteChange) pinpalettes();
    return handled;
}

void Zirpel::closeEvent(QCloseEvent* event) {
    // A recording still running would keep changing the text while the user is asked about it.
    performer_.endrecording();
    // A session that is ending is asked nothing: the work is kept for the next start.
    if (!sessionending_) {
        if (!files_.maydiscard()) {
            event->ignore();
            return;
        }
        if (keeper_) keeper_->settle();
    }
    if (settings_) settings_->setValue(geometrykey, saveGeometry());
    savescoreplace();
    // The score window closes with the program: that is not the player hiding it.
    closing_ = true;
    // Nothing ticks once the window is gone.
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    event->accept();
}

QString Zirpel::droppedfile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
}

void Zirpel::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedfile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Zirpel::dropEvent(QDropEvent* event) {
    const QString path = droppedfile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openfile(path);
}

bool Zirpel::eventFilter(QObject* watched, QEvent* event) {
    // The instrument of the last run loads once the window has been painted the first time,
    // so that loading it does not slow the window's coming up.
    if (watched == Text1->viewport() && event->type() == QEvent::Paint && voices_.restorepending())
        QTimer::singleShot(0, this, [this] { voices_.restore(); });
    // The text box would insert a dropped file's name as text; a file opens instead.
    if (watched == Text1->viewport()) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (droppedfile(drag->mimeData()).isEmpty()) break;
                drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (droppedfile(drop->mimeData()).isEmpty()) break;
                dropEvent(drop);
                return true;
            }
            default: break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
