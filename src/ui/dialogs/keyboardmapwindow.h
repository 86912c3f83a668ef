#pragma once

#include <QWidget>
#include <map>

#include "tone/tuning.h"

class QLabel;

// Help ▸ Keyboard Map: the three letter rows, each key with the note it plays in the current
// mode and its frequency, lit while it sounds. A window of its own, resizable; the keys take
// the focus in turn (Tab, arrows) and say their note to a screen reader.
class KeyboardMapWindow : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardMapWindow(QWidget* parent = nullptr);

    // Shows each key's note in `tuning` (a Mode change, a transpose).
    void showtuning(const Tuning& tuning);
    // Lights `letter` (lowercase) and puts out every other key; 0 puts all out. Painted at
    // once: a typed key sounds while the event loop waits.
    void light(char letter);
    char lit() const { return lit_; }
    // A key's caption and what it says, in the user's note names: "W\nA♯2\n117 Hz",
    // "w: A sharp 2, 117 Hz".
    QString caption(char letter) const;
    QString spoken(char letter) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintkey(char letter);

    std::map<char, QLabel*> keys_;
    struct Note {
        QString written;
        int hz = 0;
        QString spoken;
    };
    std::map<char, Note> notes_;
    char lit_ = 0;
};
