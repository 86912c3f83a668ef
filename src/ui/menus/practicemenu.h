#pragma once

#include <QObject>
#include <functional>
#include <utility>

#include "piece/piece.h"

class QAction;
class QMenu;
class QSettings;

// The Play! menu's practice items: the tempo, Loop, the metronome, Go! from the caret and the
// transpose. They
// drive the performer and the tuning, show their values in their captions and are remembered.
// Its items carry object names ("mnutempo", "mnuloop", ...) by which tests find them.
class PracticeMenu : public QObject {
    Q_OBJECT
public:
    // What Go! from the caret plays: [first, end) of the text box's text (CR LF form).
    using Range = std::function<std::pair<std::size_t, std::size_t>()>;

    // The items are added to `play`; they set the piece's practice values (its performer's
    // tempo, Loop and metronome, its tuning's transpose).
    PracticeMenu(QMenu& play, Piece& piece, Dialogs& dialogs, Range range, QObject* parent = nullptr);

    // Takes the values remembered in `settings`, and remembers every change there.
    void remember(QSettings& settings);

    void settempo(int percent);
    void settranspose(int semitones);
    void setloop(bool on);
    void setmetronome(bool on);
    int transpose() const { return piece_.tuning().transpose; }
    // Play! ▸ Caret Follows Go!: the caret moves to each character as it is heard.
    bool caretfollows() const;
    void setcaretfollows(bool on);

    // Nudges: the tempo by this many percent, the transpose by an octave.
    static constexpr int tempostep = 5;

private:
    void save() const;
    // Checks or unchecks a checkable item; true when that changed it, and its toggled signal
    // has called the setter again.
    static bool showchecked(QAction* item, bool on);
    void caption();

    Piece& piece_;
    Dialogs& dialogs_;
    Range range_;
    QSettings* settings_ = nullptr;
    QAction *mnucaretfollows, *mnugofromcaret, *mnumetronome, *mnutempo, *mnufaster, *mnuslower, *mnuloop,
        *mnutranspose, *mnuoctaveup, *mnuoctavedown;
};
