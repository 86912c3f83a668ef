#include "qtkeystate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>

namespace {
int virtualkeyof(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey == Qt::Key_Space) return vkspace;
    return -1;
}

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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

bool QtKeyState::foldstale(QObject* watched, const QKeyEvent& key) {
    // Input timestamps and the steady clock tick in milliseconds from different origins: the
    // smallest difference seen is the time of an event handled at once.
    const std::int64_t lag = steadyMs() - static_cast<std::int64_t>(key.timestamp());
    minLagMs_ = std::min(minLagMs_, lag);
    if (flushing_ || !key.isAutoRepeat() || !watched->isWindowType() || key.text().isEmpty()) return false;
    auto* window = static_cast<QWindow*>(watched);
    const bool sameBacklog = foldedCount_ > 0 && foldTarget_ == window && foldedKey_ == key.key();
    // Repeats behind a stale one belong to the same backlog, however fresh they are.
    if (!sameBacklog && lag - minLagMs_ <= staleMs) return false;
    if (foldedCount_ > 0 && !sameBacklog) flushfolded();
    if (foldedCount_ == 0) QTimer::singleShot(0, this, &QtKeyState::flushfolded);
    foldTarget_ = window;
    foldedKey_ = key.key();
    foldedModifiers_ = key.modifiers();
    foldedText_ += key.text();
    ++foldedCount_;
    return true;
}

void QtKeyState::flushfolded() {
    if (foldedCount_ == 0) return;
    QKeyEvent folded(QEvent::KeyPress, foldedKey_, foldedModifiers_, foldedText_, true,
                     static_cast<quint16>(foldedCount_));
    const QPointer<QWindow> target = foldTarget_;
    foldedText_.clear();
    foldedCount_ = 0;
    foldTarget_ = nullptr;
    if (!target) return;
    flushing_ = true;
    QCoreApplication::sendEvent(target, &folded);
    flushing_ = false;
}

bool QtKeyState::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // A key that fires a menu shortcut arrives only as this event, never as a press.
            // Shift never fires one, and its override events carry no scan code.
            if (!flushing_ && static_cast<const QKeyEvent*>(event)->key() != Qt::Key_Shift) {
                track(static_cast<const QKeyEvent&>(*event), true);
            }
            break;
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // A folded backlog is typed after the events that came in with it: the keyboard
            // is as the latest of those left it, possibly with the key already up.
            if (!flushing_) track(key, true);
            if (foldstale(watched, key)) return true;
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
