#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>

class QKeyEvent;
class QWindow;

// Folds auto-repeat presses that queued up while the UI thread was busy sounding a tone into
// one press that types all their characters, delivered once the queue is drained. A held key
// keeps playing, but a backlog never goes on sounding after the key is up. A flood of
// presses of any keys (a child mashing the keyboard) is folded the same way once a press has
// waited longer than a player would wait for its note: every character is typed, in order,
// and the window answers as soon as the flood ends, instead of sounding each key in turn.
class RepeatFolder : public QObject {
    Q_OBJECT
public:
    // A repeat that waited longer than this behind a busy UI thread is folded.
    static constexpr std::chrono::milliseconds staleafter{25};
    // A press of any key that waited longer than this is folded, with every press behind it.
    static constexpr std::chrono::milliseconds floodafter{150};

    // Sees every key press sent to `watched`; true when the press was folded and must not
    // be delivered now.
    bool fold(QObject* watched, const QKeyEvent& key);
    // True while the folded press is being delivered.
    bool delivering() const { return delivering_; }

private:
    void deliver();

    std::chrono::milliseconds minlag_ = std::chrono::milliseconds::max();
    QPointer<QWindow> target_;
    QString text_;
    int key_ = 0;
    Qt::KeyboardModifiers modifiers_;
    int count_ = 0;
    bool flood_ = false;  // the backlog takes presses of any key that types text
    bool delivering_ = false;
};
