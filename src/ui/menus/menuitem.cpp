#include "ui/menus/menuitem.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

QString itemdescription(const char* does) { return QCoreApplication::translate("MenuDescriptions", does); }

QAction* additem(QMenu& menu, const QString& name, const QString& caption, const char* does,
                 const QList<QKeySequence>& keys) {
    QAction* item = menu.addAction(caption);
    item->setObjectName(name);
    item->setShortcuts(keys);
    item->setStatusTip(itemdescription(does));
    return item;
}

namespace {
QMenu* named(QMenu* menu, const QString& name, const char* does) {
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setStatusTip(itemdescription(does));
    return menu;
}
}  // namespace

QMenu* addmenu(QMenuBar& bar, const QString& name, const QString& caption, const char* does) {
    return named(bar.addMenu(caption), name, does);
}

QMenu* addmenu(QMenu& menu, const QString& name, const QString& caption, const char* does) {
    return named(menu.addMenu(caption), name, does);
}
