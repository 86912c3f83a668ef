#pragma once

#include <QObject>

#include "piece/piece.h"
#include "ui/menus/practicemenu.h"

class QAction;
class QMenuBar;

// The Play! menu: Go!, Stop! and Record! on the piece's performer, the MIDI ports, the
// practice items (PracticeMenu) and Where Am I.
class PlayMenu : public QObject {
    Q_OBJECT
public:
    PlayMenu(QMenuBar& bar, Piece& piece, Dialogs& dialogs, PracticeMenu::Range range,
             QObject* parent = nullptr);

    PracticeMenu& practice() { return *practice_; }
    // The MIDI items, once the program has MIDI ports to offer.
    void enablemidi();

signals:
    // Go!, Stop! or Record! was given: what is heard changed.
    void played();
    // MIDI Output… or MIDI Input…
    void choosemidi();
    void whereami();

private:
    PracticeMenu* practice_;
    QAction *mnumidiout, *mnumidiin;
};
