#include "ui/menus/playmenu.h"

#include <QMenu>
#include <QMenuBar>

#include "ui/menus/menuitem.h"

PlayMenu::PlayMenu(QMenuBar& bar, Piece& piece, Dialogs& dialogs, PracticeMenu::Range range, QObject* parent)
    : QObject(parent) {
    QMenu& play =
        *addmenu(bar, QStringLiteral("mnuplay"), tr("&Play!"),
                 QT_TRANSLATE_NOOP("MenuDescriptions", "Play the text, record into it, and practise"));
    QAction* mnugo = additem(play, QStringLiteral("mnugo"), tr("Go!"),
                             QT_TRANSLATE_NOOP("MenuDescriptions", "Plays the whole text"),
                             {QKeySequence(QStringLiteral("Ctrl+G"))});
    QAction* mnustop = additem(play, QStringLiteral("mnustop"), tr("Stop!"),
                               QT_TRANSLATE_NOOP("MenuDescriptions", "Ends playing and recording"),
                               {QKeySequence(QStringLiteral("Ctrl+T"))});
    QAction* mnurecord =
        additem(play, QStringLiteral("mnurecord"), tr("Record!"),
                QT_TRANSLATE_NOOP("MenuDescriptions",
                                  "Adds the letter held, or a space, to the end of the text at every step"),
                {QKeySequence(QStringLiteral("Ctrl+R"))});
    mnumidiout = additem(play, QStringLiteral("mnumidiout"), tr("MIDI Output…"),
                         QT_TRANSLATE_NOOP("MenuDescriptions", "Sends the notes played to a MIDI port"));
    mnumidiin = additem(play, QStringLiteral("mnumidiin"), tr("MIDI Input…"),
                        QT_TRANSLATE_NOOP("MenuDescriptions", "Plays the notes coming in from a MIDI port"));
    for (QAction* item : {mnumidiout, mnumidiin}) {
        item->setEnabled(false);
        connect(item, &QAction::triggered, this, &PlayMenu::choosemidi);
    }
    Performer& performer = piece.performer();
    connect(mnugo, &QAction::triggered, this, [this, &performer] {
        performer.go();
        emit played();
    });
    connect(mnustop, &QAction::triggered, this, [this, &performer] {
        performer.stop();
        emit played();
    });
    connect(mnurecord, &QAction::triggered, this, [this, &performer] {
        performer.record();
        emit played();
    });
    practice_ = new PracticeMenu(play, piece, dialogs, std::move(range), this);
    QAction* mnuwhereami =
        additem(play, QStringLiteral("mnuwhereami"), tr("&Where Am I"),
                QT_TRANSLATE_NOOP("MenuDescriptions",
                                  "Says the bar, the beat and the note of the caret, or of the note playing"),
                {QKeySequence(QStringLiteral("Ctrl+I"))});
    connect(mnuwhereami, &QAction::triggered, this, &PlayMenu::whereami);
}

void PlayMenu::enablemidi() {
    mnumidiout->setEnabled(true);
    mnumidiin->setEnabled(true);
}
