#include "ui/menus/filemenu.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>

#include "drawing/scoreprint.h"
#include "ui/menus/menuitem.h"

FileMenu::FileMenu(QMenuBar& bar, Piece& piece, Dialogs& dialogs, QObject* parent)
    : QObject(parent), piece_(piece), dialogs_(dialogs) {
    QMenu& file = *addmenu(bar, QStringLiteral("mnufile"), tr("&File"),
                           QT_TRANSLATE_NOOP("MenuDescriptions", "Open, save, export and print the text"));
    QAction* mnuopen =
        additem(file, QStringLiteral("mnuopen"), tr("Open"),
                QT_TRANSLATE_NOOP("MenuDescriptions",
                                  "Opens a text file, asking first whether to save a changed text"),
                {QKeySequence(QStringLiteral("Ctrl+O"))});
    recentmenu_ =
        addmenu(file, QStringLiteral("mnurecent"), tr("Open &Recent"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Opens one of the files opened or saved lately"));
    connect(recentmenu_, &QMenu::aboutToShow, this, &FileMenu::fillrecent);
    fillrecent();
    QAction* mnusave = additem(
        file, QStringLiteral("mnusave"), tr("Save"),
        QT_TRANSLATE_NOOP("MenuDescriptions", "Saves the text in its file, asking for a name the first time"),
        {QKeySequence(QStringLiteral("Ctrl+S"))});
    QAction* mnusaveas =
        additem(file, QStringLiteral("mnusaveas"), tr("Save As"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Saves the text in a file of a new name"));
    QAction* mnuexport = additem(
        file, QStringLiteral("mnuexport"), tr("Export…"),
        QT_TRANSLATE_NOOP("MenuDescriptions", "Writes the tune into a sound, MIDI, MusicXML or PDF file"));
    QAction* mnuprint = additem(file, QStringLiteral("mnuprint"), tr("Print…"),
                                QT_TRANSLATE_NOOP("MenuDescriptions", "Prints the score of the text"),
                                {QKeySequence(QKeySequence::Print)});
    QAction* mnuclear =
        additem(file, QStringLiteral("mnuclear"), tr("Clear"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Empties the text; Undo brings it back"),
                {QKeySequence(QStringLiteral("Ctrl+Q"))});
    QAction* mnuexit =
        additem(file, QStringLiteral("mnuexit"), tr("Exit"),
                QT_TRANSLATE_NOOP("MenuDescriptions",
                                  "Ends the program, asking first whether to save a changed text"));

    connect(mnuopen, &QAction::triggered, this, [this] { emit open(QString()); });
    connect(mnusave, &QAction::triggered, this, [this] { piece_.file().save(); });
    connect(mnusaveas, &QAction::triggered, this, [this] { piece_.file().saveas(); });
    connect(mnuexport, &QAction::triggered, this, [this] { piece_.exporttune(); });
    connect(mnuprint, &QAction::triggered, this, &FileMenu::printscore);
    connect(mnuclear, &QAction::triggered, this, [this] { piece_.file().clear(); });
    connect(mnuexit, &QAction::triggered, this, &FileMenu::exit);
}

void FileMenu::remember(QSettings& settings) {
    recent_ = RecentFiles(&settings);
    fillrecent();
}

void FileMenu::settled(const QString& path) { recent_.add(path); }

void FileMenu::fillrecent() {
    recentmenu_->clear();
    int number = 0;
    for (const QString& path : recent_.files()) {
        ++number;
        QAction* item = additem(*recentmenu_, QStringLiteral("mnurecent%1").arg(number),
                                QStringLiteral("&%1 %2").arg(number).arg(
                                    QDir::toNativeSeparators(path).replace(u'&', QStringLiteral("&&"))),
                                QT_TRANSLATE_NOOP("MenuDescriptions", "Opens this file again"));
        item->setEnabled(QFileInfo(path).isFile());
        connect(item, &QAction::triggered, this, [this, path] { emit open(path); });
    }
    recentmenu_->addSeparator();
    QAction* clear = additem(*recentmenu_, QStringLiteral("mnurecentclear"), tr("Clear"),
                             QT_TRANSLATE_NOOP("MenuDescriptions", "Forgets the files opened lately"));
    clear->setEnabled(number > 0);
    connect(clear, &QAction::triggered, this, [this] {
        recent_.clear();
        fillrecent();
    });
}

bool FileMenu::printscore() {
    const QString title = piece_.file().title();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (!dialogs_.askprinter(printer)) return false;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const bool printed = ::printscore(printer, engraved(piece_.rendition()), title) > 0;
    QGuiApplication::restoreOverrideCursor();
    if (!printed) dialogs_.showmessage(tr("The score could not be printed"));
    return printed;
}
