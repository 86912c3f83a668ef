#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "tone/tuning.h"
#include "ui/dialogs/keyboardmapwindow.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The Help menu: the Keyboard Map, every command's shortcut, and About (the version, the
// licence, the sound system and the voice in use). The map is built when first opened.
// Its items carry object names ("mnukeyboardmap", "mnushortcuts", "mnuabout").
class HelpMenu : public QObject {
    Q_OBJECT
public:
    // `sound` says what plays the notes now: the sound system and the voice.
    HelpMenu(QMenuBar& bar, QWidget& window, const Tuning& tuning, std::function<QString()> sound,
             QObject* parent = nullptr);

    // The map, once opened (null before).
    KeyboardMapWindow* keyboardmap() const { return map_; }
    void showkeyboardmap();
    // The tuning changed: the map shows its notes.
    void retuned();
    // A letter sounds (lowercase; anything else puts the keys out): the map lights its key.
    void sounding(char letter) {
        if (map_ && map_->isVisible()) map_->light(letter);
    }

    // Every command of the menu bar that has keys, as "Play! ▸ Go!\tCtrl+G" lines, in menu order.
    static QStringList shortcuts(const QMenuBar& bar);
    QString abouttext() const;

private:
    QWidget& window_;
    const Tuning& tuning_;
    std::function<QString()> sound_;
    QPointer<KeyboardMapWindow> map_;
};
