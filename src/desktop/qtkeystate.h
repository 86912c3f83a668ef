#pragma once

#include <QObject>
#include <QSet>
#include <bitset>
#include <cstdint>

#include "repeatfolder.h"
#include "tone/services.h"

class QKeyEvent;

// Key state as of the input event being handled, kept by an application-wide event filter:
// the 26 letters by the letter the key produces, space, and Shift (either side).
// Auto-repeat presses that queued up behind a tone are folded (see RepeatFolder).
class QtKeyState : public QObject, public KeyStateService {
    Q_OBJECT
public:
    explicit QtKeyState(QObject* parent = nullptr);  // installs itself on the application
    ~QtKeyState() override;

    std::int16_t GetKeyState(std::int32_t virtualkey) override;
    void releaseall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void track(const QKeyEvent& key, bool down);

    std::bitset<128> down_;
    QSet<quint32> shiftscancodes_;  // both Shift keys report the same key code
    bool shiftbymodifier_ = false;  // synthetic events carry Shift only as a modifier
    RepeatFolder folder_;
};
