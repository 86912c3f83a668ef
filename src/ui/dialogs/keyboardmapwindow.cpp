#include "ui/dialogs/keyboardmapwindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "tone/keyboardmap.h"
#include "ui/look/theme.h"
#include "ui/score/notenaming.h"

namespace {
// A screen reader meets the map as a window (and is told when it becomes the active one).
QAccessibleInterface* mapwindow(const QString& className, QObject* object) {
    if (className == QLatin1String("KeyboardMapWindow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}
}  // namespace

KeyboardMapWindow::KeyboardMapWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    static const bool installed = [] {
        QAccessible::installFactory(mapwindow);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("keyboardmap"));
    setWindowTitle(tr("Keyboard Map"));
    setAccessibleName(tr("Keyboard map"));
    setAccessibleDescription(tr("The letter keys and the notes they play in the current mode"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    // Each row is shifted by half a key, as on a keyboard: a key spans two columns.
    for (std::size_t row = 0; row < keyrows.size(); ++row) {
        int column = int(row);
        for (const char letter : keyrows[row]) {
            auto* key = new QLabel(this);
            key->setObjectName(QStringLiteral("key_") + QChar(letter));
            key->setAlignment(Qt::AlignCenter);
            key->setFrameShape(QFrame::Box);
            key->setFocusPolicy(Qt::StrongFocus);
            key->setAutoFillBackground(true);
            key->setMinimumSize(36, 40);
            key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            grid->addWidget(key, int(row), column, 1, 2);
            column += 2;
            keys_[letter] = key;
        }
    }
    for (int column = 0; column < 22; ++column) grid->setColumnStretch(column, 1);
    setPalette(paletteof(Theme::System, QApplication::palette()));
    resize(640, 220);
}

bool KeyboardMapWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A lit key stays readable in every theme.
    if (event->type() == QEvent::ApplicationPaletteChange)
        setPalette(paletteof(Theme::System, QApplication::palette()));
    return handled;
}

void KeyboardMapWindow::showtuning(const Tuning& tuning) {
    // Each note in the names of the user's language: written on the key, said in words.
    const NoteNaming naming = usernaming();
    for (auto& [letter, key] : keys_) {
        const MapKey note = mapkey(tuning, letter);
        const Spelling spelling = keyspelling(tuning.midinote(char16_t(letter)));
        notes_[letter] = {QString::fromStdString(writtenname(spelling, naming)), note.freqhz,
                          QString::fromStdString(spokenname(spelling, naming))};
        key->setText(caption(letter));
        key->setAccessibleName(spoken(letter));
    }
}

QString KeyboardMapWindow::caption(char letter) const {
    const Note& note = notes_.at(letter);
    return QStringLiteral("%1\n%2\n%3").arg(QChar(letter).toUpper(), note.written, tr("%1 Hz").arg(note.hz));
}

QString KeyboardMapWindow::spoken(char letter) const {
    const Note& note = notes_.at(letter);
    return tr("%1: %2, %3 Hz").arg(QChar(letter), note.spoken).arg(note.hz);
}

void KeyboardMapWindow::light(char letter) {
    if (!keys_.count(letter)) letter = 0;
    if (letter == lit_) return;
    const char was = lit_;
    lit_ = letter;
    if (was) paintkey(was);
    if (letter) paintkey(letter);
}

void KeyboardMapWindow::paintkey(char letter) {
    QLabel* key = keys_.at(letter);
    const bool on = letter == lit_;
    key->setBackgroundRole(on ? QPalette::Highlight : QPalette::Base);
    key->setForegroundRole(on ? QPalette::HighlightedText : QPalette::Text);
    if (isVisible()) key->repaint();
}

void KeyboardMapWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The captions grow with the keys: three lines fill most of a key's height.
    const QLabel* any = keys_.begin()->second;
    QFont font = this->font();
    font.setPixelSize(std::max(8, std::min(any->height() / 5, any->width() / 4)));
    for (auto& [letter, key] : keys_) key->setFont(font);
}

void KeyboardMapWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
