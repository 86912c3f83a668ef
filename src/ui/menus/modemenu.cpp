#include "ui/menus/modemenu.h"

#include <QAction>
#include <QMenu>

#include "ui/menus/menuitem.h"

namespace {
struct ModeItem {
    Mode mode;
    const char* name;
    const char* caption;
    const char* does;
};
constexpr ModeItem modeitems[]{
    {Mode::Chromatic, "mnuchromatic", QT_TRANSLATE_NOOP("ModeMenu", "Chromatic"),
     QT_TRANSLATE_NOOP("MenuDescriptions", "Each letter a semitone above the one before it")},
    {Mode::WholeTone, "mnuwholetone", QT_TRANSLATE_NOOP("ModeMenu", "Whole Tone"),
     QT_TRANSLATE_NOOP("MenuDescriptions", "Each letter a whole tone above the one before it")},
    {Mode::Major, "mnumajor", QT_TRANSLATE_NOOP("ModeMenu", "Major"),
     QT_TRANSLATE_NOOP("MenuDescriptions", "The letters play the major scale")},
    {Mode::Minor, "mnuminor", QT_TRANSLATE_NOOP("ModeMenu", "Minor"),
     QT_TRANSLATE_NOOP("MenuDescriptions", "The letters play the natural minor scale")},
    {Mode::HarmonicMinor, "mnuhar", QT_TRANSLATE_NOOP("ModeMenu", "Harmonic minor"),
     QT_TRANSLATE_NOOP("MenuDescriptions", "The letters play the minor scale with its raised seventh")},
    {Mode::WordBased, "mnuwordbased", QT_TRANSLATE_NOOP("ModeMenu", "Word Based"),
     QT_TRANSLATE_NOOP("MenuDescriptions", "Keeps the scale chosen before it")},
};
}  // namespace

ModeMenu::ModeMenu(QMenuBar& bar, QObject* parent) : QObject(parent) {
    QMenu& menu = *addmenu(bar, QStringLiteral("mnumode"), tr("&Mode"),
                           QT_TRANSLATE_NOOP("MenuDescriptions", "The scale the letters play"));
    for (const ModeItem& each : modeitems) {
        QAction* item = additem(menu, QString::fromLatin1(each.name), tr(each.caption), each.does);
        item->setCheckable(true);
        const Mode mode = each.mode;
        connect(item, &QAction::triggered, this, [this, mode] {
            show(mode);
            emit chosen(mode);
        });
        items_.emplace_back(item, mode);
    }
    show(Mode::Chromatic);
}

void ModeMenu::show(Mode mode) {
    for (const auto& [item, itsmode] : items_) item->setChecked(itsmode == mode);
}
