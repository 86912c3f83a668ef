#include "ui/menus/viewmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "ui/menus/menuitem.h"
#include "ui/menus/storedvalues.h"

namespace {
const QString zoomkey = QStringLiteral("view/zoom");
const QString themekey = QStringLiteral("view/theme");
const QString scorekey = QStringLiteral("view/score");
const QString namingkey = QStringLiteral("view/notenames");
}  // namespace

ViewMenu::ViewMenu(QMenuBar& bar, QWidget& text, QObject* parent)
    : QObject(parent), text_(text), actual_(text.font()) {
    QMenu& view =
        *addmenu(bar, QStringLiteral("mnuview"), tr("Vie&w"),
                 QT_TRANSLATE_NOOP("MenuDescriptions", "The score, the size of the text and the colours"));
    mnuscore = additem(
        view, QStringLiteral("mnuscore"), tr("&Score"),
        QT_TRANSLATE_NOOP("MenuDescriptions", "Shows the text as notes on a staff in a window of its own"));
    mnuscore->setCheckable(true);
    mnugotoscore =
        additem(view, QStringLiteral("mnugotoscore"), tr("&Go to Score"),
                QT_TRANSLATE_NOOP("MenuDescriptions",
                                  "Moves the keys to the score, bar by bar and note by note; F6 comes back"),
                {QKeySequence(Qt::Key_F6)});
    view.addSeparator();
    // Ctrl+= too: on most keyboards + needs Shift.
    mnuzoomin = additem(view, QStringLiteral("mnuzoomin"), tr("Zoom &In"),
                        QT_TRANSLATE_NOOP("MenuDescriptions", "Makes the text larger"),
                        {QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))});
    mnuzoomout =
        additem(view, QStringLiteral("mnuzoomout"), tr("Zoom &Out"),
                QT_TRANSLATE_NOOP("MenuDescriptions", "Makes the text smaller"), {QKeySequence::ZoomOut});
    mnuactualsize = additem(view, QStringLiteral("mnuactualsize"), tr("&Actual Size"),
                            QT_TRANSLATE_NOOP("MenuDescriptions", "Shows the text at its actual size"),
                            {QKeySequence(QStringLiteral("Ctrl+0"))});
    view.addSeparator();
    QMenu* themes = addmenu(view, QStringLiteral("mnutheme"), tr("&Theme"),
                            QT_TRANSLATE_NOOP("MenuDescriptions", "The colours of the window"));
    mnusystemtheme = additem(*themes, QStringLiteral("mnusystemtheme"), tr("&System"),
                             QT_TRANSLATE_NOOP("MenuDescriptions", "The desktop's colours, made readable"));
    mnulight = additem(*themes, QStringLiteral("mnulight"), tr("&Light"),
                       QT_TRANSLATE_NOOP("MenuDescriptions", "Dark text on a light background"));
    mnudark = additem(*themes, QStringLiteral("mnudark"), tr("&Dark"),
                      QT_TRANSLATE_NOOP("MenuDescriptions", "Light text on a dark background"));
    auto* group = new QActionGroup(this);
    for (QAction* item : {mnusystemtheme, mnulight, mnudark}) {
        item->setCheckable(true);
        group->addAction(item);
    }
    mnusystemtheme->setChecked(true);
    QMenu* names = addmenu(view, QStringLiteral("mnunotenames"), tr("Note &Names"),
                           QT_TRANSLATE_NOOP("MenuDescriptions", "The names notes are given"));
    struct Naming {
        const char* name;
        QString caption;
        const char* does;
    };
    const std::array<Naming, 6> namings{{
        {"mnunameslanguage", tr("As the &Language"),
         QT_TRANSLATE_NOOP("MenuDescriptions", "Note names as your language gives them")},
        {"mnunamesenglish", tr("&English (C D E F G A B)"),
         QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in letters, B before C")},
        {"mnunamesgerman", tr("&German (C D E F G A H)"),
         QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in letters, H before C and B for B flat")},
        {"mnunamesfrench", tr("&French (do ré mi fa sol la si)"),
         QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in French solfège")},
        {"mnunamesspanish", tr("&Spanish (do re mi fa sol la si)"),
         QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in Spanish solfège")},
        {"mnunamesitalian", tr("&Italian (do re mi fa sol la si)"),
         QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in Italian solfège")},
    }};
    auto* naminggroup = new QActionGroup(this);
    for (std::size_t i = 0; i < namings.size(); ++i) {
        mnunames_[i] =
            additem(*names, QString::fromLatin1(namings[i].name), namings[i].caption, namings[i].does);
        mnunames_[i]->setCheckable(true);
        naminggroup->addAction(mnunames_[i]);
        connect(mnunames_[i], &QAction::triggered, this, [this, i] { setnaming(NamingChoice(i)); });
    }
    mnunames_[0]->setChecked(true);

    connect(mnuscore, &QAction::triggered, this, [this](bool shown) {
        save();
        emit scoretoggled(shown);
    });
    connect(mnugotoscore, &QAction::triggered, this, &ViewMenu::scorefocus);
    connect(mnuzoomin, &QAction::triggered, this, [this] { step(1); });
    connect(mnuzoomout, &QAction::triggered, this, [this] { step(-1); });
    connect(mnuactualsize, &QAction::triggered, this, [this] { setzoom(100); });
    connect(mnusystemtheme, &QAction::triggered, this, [this] { settheme(Theme::System); });
    connect(mnulight, &QAction::triggered, this, [this] { settheme(Theme::Light); });
    connect(mnudark, &QAction::triggered, this, [this] { settheme(Theme::Dark); });
    setzoom(100);
}

void ViewMenu::remember(QSettings& settings) {
    const int zoom = storedint(settings, zoomkey, 100);
    const Theme theme = themenamed(settings.value(themekey).toString());
    const bool score = settings.value(scorekey, false).toBool();
    const NamingChoice naming = namingchoicenamed(settings.value(namingkey).toString());
    // Every value read is in place before the first is saved: saving one saves them all.
    const bool toggled = score != mnuscore->isChecked();
    mnuscore->setChecked(score);
    settings_ = &settings;
    setzoom(zoom);
    settheme(theme);
    setnaming(naming);
    if (toggled) emit scoretoggled(score);
}

void ViewMenu::setnaming(NamingChoice choice) {
    const bool changed = choice != namingchoice();
    setnamingchoice(choice);
    mnunames_[std::size_t(choice)]->setChecked(true);
    save();
    if (changed) emit namingchanged();
}

void ViewMenu::setscoreshown(bool shown) {
    mnuscore->setChecked(shown);
    save();
}

bool ViewMenu::scoreshown() const { return mnuscore->isChecked(); }

void ViewMenu::setzoom(int percent) {
    // A value from elsewhere (an edited settings file) takes the nearest step.
    const auto nearest = std::min_element(zoomsteps.begin(), zoomsteps.end(), [percent](int a, int b) {
        return std::abs(a - percent) < std::abs(b - percent);
    });
    zoom_ = *nearest;
    QFont font = actual_;
    if (actual_.pointSizeF() > 0)
        font.setPointSizeF(actual_.pointSizeF() * zoom_ / 100.0);
    else
        font.setPixelSize(std::max(1, actual_.pixelSize() * zoom_ / 100));
    // The same font set again would lay the text out again for nothing (at start-up, say).
    if (font != text_.font()) text_.setFont(font);
    mnuzoomin->setEnabled(zoom_ < zoomsteps.back());
    mnuzoomout->setEnabled(zoom_ > zoomsteps.front());
    mnuactualsize->setEnabled(zoom_ != 100);
    save();
    emit zoomed(zoom_);
}

void ViewMenu::step(int by) {
    const auto at = std::find(zoomsteps.begin(), zoomsteps.end(), zoom_) - zoomsteps.begin();
    const auto to = std::clamp<std::ptrdiff_t>(at + by, 0, std::ptrdiff_t(zoomsteps.size()) - 1);
    setzoom(zoomsteps[std::size_t(to)]);
}

void ViewMenu::settheme(Theme theme) {
    const bool ownpalette = theme_ != Theme::System;  // the application's palette is one of ours
    theme_ = theme;
    (theme == Theme::Light ? mnulight : theme == Theme::Dark ? mnudark : mnusystemtheme)->setChecked(true);
    // An empty palette is resolved against the desktop's, and follows it when it changes. The
    // desktop's, never replaced, is left alone: setting it again would restyle every widget.
    if (theme != Theme::System || ownpalette)
        QApplication::setPalette(theme == Theme::System ? QPalette() : paletteof(theme, QPalette()));
    save();
}

void ViewMenu::save() const {
    if (!settings_) return;
    settings_->setValue(zoomkey, zoom_);
    settings_->setValue(themekey, nameof(theme_));
    settings_->setValue(scorekey, mnuscore->isChecked());
    settings_->setValue(namingkey, nameof(namingchoice()));
}
