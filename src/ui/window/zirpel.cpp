#include "ui/window/zirpel.h"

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

#include "ui/menus/accessiblemenuitem.h"
#include "ui/score/scoreview.h"

namespace {
constexpr QSize clientsize(457, 233);  // 6855 x 3495 twips
}  // namespace

Zirpel::Zirpel(ToneService& tones, KeyStateService& keys, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      Text1(new QPlainTextEdit(this)),
      CommonDialog1(dialogs),
      textbox_(*Text1,
               [this] {
                   piece_.changed();
                   if (score_) score_->changed();
               }),
      Timer1(tickinterval, [this] { playtick(); }),
      Timer2(tickinterval, [this] { recordtick(); }),
      piece_(CommonDialog1, textbox_, tones, keys, Timer1, Timer2, dialogs),
      dialogs_(dialogs),
      midikeys_(piece_.tuning(),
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
    Text1->setFixedSize(clientsize);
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
    piece_.performer().onsounding([this](char letter) { help_->sounding(letter); });
    piece_.onsettled([this] { file_->settled(CommonDialog1.FileName); });
    piece_.onretuned([this] { retuned(); });
    Text1->setFocus();
}

void Zirpel::buildmenus() {
    QMenuBar& bar = *menuBar();
    file_ = new FileMenu(bar, piece_, dialogs_, this);
    connect(file_, &FileMenu::open, this, [this](const QString& path) { openfile(path); });
    connect(file_, &FileMenu::exit, this, &QWidget::close);

    modes_ = new ModeMenu(bar, this);
    connect(modes_, &ModeMenu::chosen, this, [this](Mode mode) { piece_.choosemode(mode); });

    voicemenu_ = new VoiceMenu(bar, piece_.voices(), dialogs_, *this, this);

    play_ = new PlayMenu(
        bar, piece_, dialogs_, [this] { return caretrange(); }, this);
    connect(play_, &PlayMenu::played, this, &Zirpel::highlightplaying);
    connect(play_, &PlayMenu::choosemidi, this, &Zirpel::choosemidi);
    connect(play_, &PlayMenu::whereami, this, &Zirpel::saywhere);

    view_ = new ViewMenu(bar, *Text1, this);
    connect(view_, &ViewMenu::scoretoggled, this, &Zirpel::showscore);
    connect(view_, &ViewMenu::scorefocus, this, &Zirpel::gotoscore);

    help_ = new HelpMenu(
        bar, *this, piece_.tuning(), [this] { return soundnow(); }, this);
    connect(view_, &ViewMenu::namingchanged, help_, &HelpMenu::retuned);
}

QString Zirpel::soundnow() const {
    // The voice as the Voice menu names it, in the user's language (an instrument of the short
    // list too; one from elsewhere in the font by the font's own name).
    const VoiceChoice& voices = piece_.voices();
    const QString voice = voices.voice() == Voice::Instrument && voices.instrument()
                              ? QCoreApplication::translate("Instruments", voices.instrument()->name.c_str())
                          : voices.voice() == Voice::Square ? tr("Square")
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

void Zirpel::retuned() {
    modes_->show(piece_.mode());
    help_->retuned();
    if (score_) score_->changed();
}

void Zirpel::useinstruments(InstrumentService& instruments) {
    VoiceChoice& voices = piece_.voices();
    voices.useinstruments(instruments);
    // The instrument of the last run, once the window has been painted (see eventFilter): its
    // font loads off the UI thread, and its notes sound as sines until they are rendered.
    if (voices.restorepending() && Text1->viewport()->isVisible()) Text1->viewport()->update();
}

void Zirpel::playtick() {
    // Each tick comes as its character is heard: that character is shown now, painted at
    // once rather than when the event loop comes round to it.
    piece_.performer().playtick();
    highlightplaying();
    Text1->viewport()->repaint();
}

void Zirpel::recordtick() {
    piece_.performer().recordtick();
    // The caret and the view follow the growing end of the recording.
    Text1->moveCursor(QTextCursor::End);
    Text1->ensureCursorVisible();
}

void Zirpel::highlightplaying() {
    QList<QTextEdit::ExtraSelection> marks;
    // The last tick played the character before pos.
    const Performer& performer = piece_.performer();
    const int position =
        Timer1.isEnabled() ? TextBoxAdapter::documentposition(performer.song(), performer.pos() - 1) : -1;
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
    return highlighted_ >= 0 ? int(piece_.performer().pos()) - 2 : -1;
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
    if (!piece_.open(path)) return false;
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
    // A session that is ending is asked nothing: the work is kept for the next start.
    if (!sessionending_ && !piece_.mayclose()) {
        event->ignore();
        return;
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
    if (watched == Text1->viewport() && event->type() == QEvent::Paint && piece_.voices().restorepending())
        QTimer::singleShot(0, this, [this] { piece_.voices().restore(); });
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
