#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <bitset>
#include <cstdint>

#include "tone/services.h"

class QKeyEvent;
class QWindow;

// Key state as of the input event being handled, kept by an application-wide event filter:
// the 26 letters by the letter the key produces, space, and Shift (either side).
//
// Auto-repeat presses that queued up while the program was busy sounding a tone are folded
// into one press that types all their characters, so that a held key keeps playing but the
// backlog never goes on sounding after the key is up.
class QtKeyState : public QObject, public KeyStateService {
    Q_OBJECT
public:
    explicit QtKeyState(QObject* parent = nullptr);  // installs itself on the application
    ~QtKeyState() override;

    std::int16_t GetKeyState(std::int32_t virtualKey) override;
    void releaseall();

    // A repeat that waited longer than this behind a busy UI thread is folded.
    static constexpr std::int64_t staleMs = 25;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void track(const QKeyEvent& key, bool down);
    bool foldstale(QObject* watched, const QKeyEvent& key);
    void flushfolded();

    std::bitset<128> down_;
    QSet<quint32> shiftScanCodes_;  // both Shift keys report the same key code
    bool shiftByModifier_ = false;  // synthetic events carry Shift only as a modifier

    std::int64_t minLagMs_ = INT64_MAX;
    QPointer<QWindow> foldTarget_;
    QString foldedText_;
    int foldedKey_ = 0;
    Qt::KeyboardModifiers foldedModifiers_;
    int foldedCount_ = 0;
    bool flushing_ = false;
};
