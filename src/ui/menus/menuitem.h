#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// Every menu makes its items the same way, in one place: the object name by which tests and
// screen readers find the item, the caption, the keys, and what the item does. That is a
// sentence a screen reader says after the name: marked where it is written with
// QT_TRANSLATE_NOOP("MenuDescriptions", ...), and kept, in the user's language, as the item's
// status tip, which AccessibleMenuItem passes on.
QAction* additem(QMenu& menu, const QString& name, const QString& caption, const char* does,
                 const QList<QKeySequence>& keys = {});
// A menu of the bar, or a submenu, named and described the same way.
QMenu* addmenu(QMenuBar& bar, const QString& name, const QString& caption, const char* does);
QMenu* addmenu(QMenu& menu, const QString& name, const QString& caption, const char* does);
// A description marked for translation, in the user's language.
QString itemdescription(const char* does);
