#pragma once

#include <QObject>
#include <QString>

#include "piece/piece.h"
#include "ui/menus/recentfiles.h"

class QMenu;
class QMenuBar;
class QSettings;

// The File menu: Open, Open Recent, Save, Save As, Export…, Print…, Clear and Exit, on the
// piece. Open and Exit are the window's (it puts the caret at the start, or closes), handed in
// as signals. The recent files are remembered in the settings.
class FileMenu : public QObject {
    Q_OBJECT
public:
    FileMenu(QMenuBar& bar, Piece& piece, Dialogs& dialogs, QObject* parent = nullptr);

    // Takes the recent files remembered in `settings`, and remembers them there.
    void remember(QSettings& settings);
    // A file was opened or saved: it heads the recent files.
    void settled(const QString& path);
    const RecentFiles& recent() const { return recent_; }

    // File ▸ Print…: the score, on the printer the user chooses.
    bool printscore();

signals:
    // Open, Open Recent's files: the named file, or (empty) the one the user chooses.
    void open(const QString& path);
    void exit();

private:
    // Filled as it opens, so that files gone since are shown greyed.
    void fillrecent();

    Piece& piece_;
    Dialogs& dialogs_;
    RecentFiles recent_;
    QMenu* recentmenu_;
};
