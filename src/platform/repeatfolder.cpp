#include "repeatfolder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

bool RepeatFolder::fold(QObject* watched, const QKeyEvent& key) {
    using namespace std::chrono;
    // Input timestamps and the steady clock tick in milliseconds from different origins: the
    // smallest difference seen is the lag of an event handled at once.
    const milliseconds lag = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()) -
                             milliseconds(static_cast<std::int64_t>(key.timestamp()));
    minLag_ = std::min(minLag_, lag);
    if (delivering_ || !key.isAutoRepeat() || !watched->isWindowType() || key.text().isEmpty()) return false;
    auto* window = static_cast<QWindow*>(watched);
    const bool sameBacklog = count_ > 0 && target_ == window && key_ == key.key();
    // Repeats behind a stale one belong to the same backlog, however fresh they are.
    if (!sameBacklog && lag - minLag_ <= staleAfter) return false;
    if (count_ > 0 && !sameBacklog) deliver();
    if (count_ == 0) QTimer::singleShot(0, this, &RepeatFolder::deliver);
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
    target_ = nullptr;
    if (!target) return;
    delivering_ = true;
    QCoreApplication::sendEvent(target, &folded);
    delivering_ = false;
}
