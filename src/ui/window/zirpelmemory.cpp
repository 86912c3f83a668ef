#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>

#include "ui/window/onscreen.h"
#include "ui/window/zirpel.h"

// What the window keeps beyond the moment: its place and its menus' values in the settings,
// the work a run that ended without saving it left (the piece recovers it), and what happens
// when the session ends.

void Zirpel::remember(QSettings& settings) {
    settings_ = &settings;
    file_->remember(settings);
    restoreGeometry(settings.value(geometrykey).toByteArray());
    keeponscreen(*this);
    play_->practice().remember(settings);
    view_->remember(settings);
    // The voice is remembered (an instrument once the instruments are known); the Mode starts
    // as Chromatic every time.
    piece_.voices().remember(settings);
}

void Zirpel::offerrecovery() {
    if (piece_.offerrecovery()) Text1->moveCursor(QTextCursor::Start);
}

void Zirpel::endsession() {
    sessionending_ = true;
    piece_.endsession();
    if (settings_) {
        settings_->setValue(geometrykey, saveGeometry());
        savescoreplace();
        settings_->sync();
    }
}
