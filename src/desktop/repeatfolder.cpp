#include "repeatfolder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace {
// A press that types text and nothing else: its characters can be typed with others.
bool typestext(const QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty() || (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) return false;
    for (const QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}
}  // namespace

bool RepeatFolder::fold(QObject* watched, const QKeyEvent& key) {
    using namespace std::chrono;
    // Input timestamps and the steady clock tick in milliseconds from different origins: the
    // smallest difference seen is the lag of an event handled at once.
    const milliseconds lag = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()) -
                             milliseconds(static_cast<std::int64_t>(key.timestamp()));
    minlag_ = std::min(minlag_, lag);
    if (delivering_ || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    const bool foldable = typestext(key);
    const bool joins =
        foldable && count_ > 0 && target_ == window && (flood_ || (key.isAutoRepeat() && key_ == key.key()));
    if (!joins) {
        // What waited is typed before this press, which then goes its own way.
        const milliseconds waited = lag - minlag_;
        const bool stalerepeat = key.isAutoRepeat() && waited > staleafter;
        const bool stalepress = waited > floodafter;
        if (count_ > 0) deliver();
        if (!foldable || !(stalerepeat || stalepress)) return false;
        // Presses behind a stale one belong to the same backlog, however fresh they are.
        flood_ = stalepress && !key.isAutoRepeat();
        QTimer::singleShot(0, this, &RepeatFolder::deliver);
    }
    target_ = window;
    key_ = key.key();
    modifiers_ = key.modifiers();
    text_ += key.text();
    ++count_;
    return true;
}

void RepeatFolder::deliver() {
    if (count_ == 0) return;
    QKeyEvent folded(QEvent::KeyPress, key_, modifiers_, text_, true, static_cast<quint16>(count_));
    const QPointer<QWindow> target = target_;
    text_.clear();
    count_ = 0;
    flood_ = false;
    target_ = nullptr;
    if (!target) return;
    delivering_ = true;
    QCoreApplication::sendEvent(target, &folded);
    delivering_ = false;
}
