#include "ui/menus/helpmenu.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/menus/menuitem.h"
#include "ui/window/onscreen.h"

namespace {
QString plaincaption(const QAction* item) { return item->text().remove(QLatin1Char('&')); }

void collect(const QMenu& menu, const QString& path, QStringList& lines) {
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator()) continue;
        const QString here = path + QStringLiteral(" \u25B8 ") + plaincaption(item);
        if (item->menu()) {
            collect(*item->menu(), here, lines);
            continue;
        }
        QStringList keys;
        for (const QKeySequence& keySequence : item->shortcuts())
            keys << keySequence.toString(QKeySequence::NativeText);
        if (!keys.isEmpty()) lines << here + QLatin1Char('\t') + keys.join(QStringLiteral(", "));
    }
}
}  // namespace

HelpMenu::HelpMenu(QMenuBar& bar, QWidget& window, const Tuning& tuning, std::function<QString()> sound,
                   QObject* parent)
    : QObject(parent), window_(window), tuning_(tuning), sound_(std::move(sound)) {
    QMenu& help =
        *addmenu(bar, QStringLiteral("mnuhelp"), tr("&Help"),
                 QT_TRANSLATE_NOOP("MenuDescriptions", "The keyboard map, the shortcuts and the version"));
    QAction* mnukeyboardmap =
        additem(help, QStringLiteral("mnukeyboardmap"), tr("&Keyboard Map"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Shows which note each letter key plays"),
                {QKeySequence(QKeySequence::HelpContents)});
    QAction* mnushortcuts = additem(help, QStringLiteral("mnushortcuts"), tr("&Shortcuts"),
                                    QT_TRANSLATE_NOOP("MenuDescriptions", "Lists every command's keys"));
    help.addSeparator();
    QAction* mnuabout = additem(
        help, QStringLiteral("mnuabout"), tr("&About"),
        QT_TRANSLATE_NOOP("MenuDescriptions", "The version, the licence, the sound system and the voice"));

    connect(mnukeyboardmap, &QAction::triggered, this, &HelpMenu::showkeyboardmap);
    connect(mnushortcuts, &QAction::triggered, this, [this] {
        auto* dialog = new QDialog(&window_);
        dialog->setObjectName(QStringLiteral("shortcuts"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(tr("Shortcuts"));
        auto* list =
            new QPlainTextEdit(shortcuts(*window_.findChild<QMenuBar*>()).join(QLatin1Char('\n')), dialog);
        list->setReadOnly(true);
        list->setAccessibleName(tr("Shortcuts"));
        list->setTabStopDistance(list->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(list);
        layout->addWidget(buttons);
        dialog->resize(560, 420);
        dialog->show();
    });
    connect(mnuabout, &QAction::triggered, this, [this] {
        auto* box = new QMessageBox(QMessageBox::Information, tr("About Zirpel!"), abouttext(),
                                    QMessageBox::Ok, &window_);
        box->setObjectName(QStringLiteral("about"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

void HelpMenu::showkeyboardmap() {
    if (!map_) {
        map_ = new KeyboardMapWindow(&window_);
        map_->setAttribute(Qt::WA_DeleteOnClose);
        map_->showtuning(tuning_);
        // Beside the main window, where a window system lets a program place its windows.
        map_->move(window_.frameGeometry().topRight() + QPoint(8, 0));
        keeponscreen(*map_);
    }
    map_->show();
    map_->raise();
    map_->activateWindow();
}

void HelpMenu::retuned() {
    if (map_) map_->showtuning(tuning_);
}

QStringList HelpMenu::shortcuts(const QMenuBar& bar) {
    QStringList lines;
    for (const QAction* top : bar.actions()) {
        if (top->menu()) collect(*top->menu(), plaincaption(top), lines);
    }
    return lines;
}

QString HelpMenu::abouttext() const {
    return tr("Zirpel! %1\n\nA text box in which every letter is a note.\n\n"
              "Plays through: %2\n\nMIT License. Copyright (c) 2026 zirpeleditor developers.")
        .arg(QStringLiteral(ZIRPEL_VERSION), sound_());
}
