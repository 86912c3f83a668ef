#include "qtkeystate.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
int virtualkeyof(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey == Qt::Key_Space) return vkspace;
    return -1;
}
}  // namespace

QtKeyState::QtKeyState(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

QtKeyState::~QtKeyState() {
    if (qApp) qApp->removeEventFilter(this);
}

std::int16_t QtKeyState::GetKeyState(std::int32_t virtualKey) {
    bool down = false;
    if (virtualKey == vkshift) {
        down = !shiftScanCodes_.isEmpty() || shiftByModifier_;
    } else if (virtualKey >= 0 && virtualKey < static_cast<std::int32_t>(down_.size())) {
        down = down_.test(static_cast<std::size_t>(virtualKey));
    }
    return down ? keydownstate : 0;
}

void QtKeyState::releaseall() {
    down_.reset();
    shiftScanCodes_.clear();
    shiftByModifier_ = false;
}

void QtKeyState::track(const QKeyEvent& key, bool down) {
    if (key.key() == Qt::Key_Shift) {
        if (down) {
            shiftScanCodes_.insert(key.nativeScanCode());
        } else {
            shiftScanCodes_.remove(key.nativeScanCode());
            if (key.nativeScanCode() == 0) shiftScanCodes_.clear();
        }
        shiftByModifier_ = false;
        return;
    }
    // Other keys carry the Shift state as a modifier; it also catches a Shift released
    // while another window had the focus.
    shiftByModifier_ = key.modifiers().testFlag(Qt::ShiftModifier);
    if (!shiftByModifier_) shiftScanCodes_.clear();
    const int vk = virtualkeyof(key.key());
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
