#include "qtkeystate.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// The letter keys of a US keyboard by their X key codes (evdev codes + 8, as X11 and Wayland
// report them), row by row: q to p, a to l, z to m.
constexpr struct {
    quint32 scancode;
    char letter;
} letterplaces[] = {
    {24, 'q'}, {25, 'w'}, {26, 'e'}, {27, 'r'}, {28, 't'}, {29, 'y'}, {30, 'u'}, {31, 'i'}, {32, 'o'},
    {33, 'p'}, {38, 'a'}, {39, 's'}, {40, 'd'}, {41, 'f'}, {42, 'g'}, {43, 'h'}, {44, 'j'}, {45, 'k'},
    {46, 'l'}, {52, 'z'}, {53, 'x'}, {54, 'c'}, {55, 'v'}, {56, 'b'}, {57, 'n'}, {58, 'm'},
};

bool xkbscancodes() {
    static const bool xkb = QGuiApplication::platformName() == QLatin1String("xcb") ||
                            QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return xkb;
}

// The virtual key a key event plays. A key that types a Latin letter plays that letter, so
// AZERTY's A key is a. A key that types a letter of another script (a Russian or Greek
// layout) plays the letter at its place on a US keyboard, as on Windows, where such keys
// carry the Latin letters' key codes.
int virtualkeyof(const QKeyEvent& key) {
    const int qtKey = key.key();
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey == Qt::Key_Space) return vkspace;
    const bool otherscript = qtKey > 0xFF && qtKey <= 0xFFFF && QChar(char16_t(qtKey)).isLetter();
    if (!otherscript || !xkbscancodes()) return -1;
    for (const auto& place : letterplaces) {
        if (place.scancode == key.nativeScanCode()) return vkofletter(place.letter);
    }
    return -1;
}
}  // namespace

QtKeyState::QtKeyState(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

QtKeyState::~QtKeyState() {
    if (qApp) qApp->removeEventFilter(this);
}

std::int16_t QtKeyState::GetKeyState(std::int32_t virtualkey) {
    bool down = false;
    if (virtualkey == vkshift) {
        down = !shiftscancodes_.isEmpty() || shiftbymodifier_;
    } else if (virtualkey >= 0 && virtualkey < static_cast<std::int32_t>(down_.size())) {
        down = down_.test(static_cast<std::size_t>(virtualkey));
    }
    return down ? keydownstate : 0;
}

void QtKeyState::releaseall() {
    down_.reset();
    shiftscancodes_.clear();
    shiftbymodifier_ = false;
}

void QtKeyState::track(const QKeyEvent& key, bool down) {
    if (key.key() == Qt::Key_Shift) {
        if (down) {
            shiftscancodes_.insert(key.nativeScanCode());
        } else {
            shiftscancodes_.remove(key.nativeScanCode());
            if (key.nativeScanCode() == 0) shiftscancodes_.clear();
        }
        shiftbymodifier_ = false;
        return;
    }
    // Other keys carry the Shift state as a modifier; it also catches a Shift released
    // while another window had the focus.
    shiftbymodifier_ = key.modifiers().testFlag(Qt::ShiftModifier);
    if (!shiftbymodifier_) shiftscancodes_.clear();
    const int vk = virtualkeyof(key);
    if (vk >= 0) down_.set(static_cast<std::size_t>(vk), down);
}

bool QtKeyState::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // A key that fires a menu shortcut arrives only as this event, never as a press.
            // Shift never fires one, and its override events carry no scan code.
            if (!folder_.delivering() && static_cast<const QKeyEvent*>(event)->key() != Qt::Key_Shift) {
                track(static_cast<const QKeyEvent&>(*event), true);
            }
            break;
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // A folded backlog is typed after the events that came in with it: the keyboard
            // is as the latest of those left it, possibly with the key already up.
            if (!folder_.delivering()) track(key, true);
            if (folder_.fold(watched, key)) return true;
            break;
        }
        case QEvent::KeyRelease: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (!key.isAutoRepeat()) track(key, false);
            break;
        }
        case QEvent::ApplicationDeactivate: releaseall(); break;
        case QEvent::WindowDeactivate:
            // Our own menus popping up do not take the keyboard away from the window.
            if (watched->isWidgetType() && QApplication::activePopupWidget() == nullptr) releaseall();
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}
