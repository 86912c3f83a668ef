#pragma once

#include <QFont>
#include <QObject>
#include <array>

#include "ui/look/theme.h"
#include "ui/score/notenaming.h"

class QAction;
class QActionGroup;
class QMenuBar;
class QSettings;
class QWidget;

// The View menu: the Score window, the text's size (Zoom In, Zoom Out, Actual Size) and the
// theme (System, Light, Dark), all remembered. The window keeps its size; only the text grows.
// Its items carry object names ("mnuzoomin", "mnudark", ...) by which tests find them.
class ViewMenu : public QObject {
    Q_OBJECT
public:
    // `text` is the widget whose font is zoomed. The theme is the application's palette: the
    // system's follows the desktop, Light and Dark are the program's own.
    ViewMenu(QMenuBar& bar, QWidget& text, QObject* parent = nullptr);

    // Takes the values remembered in `settings`, and remembers every change there.
    void remember(QSettings& settings);

    // The text's size in percent of its actual size, one of `zoomsteps`.
    void setzoom(int percent);
    int zoom() const { return zoom_; }
    void settheme(Theme theme);
    Theme theme() const { return theme_; }
    // Whether the Score window is to be shown: checks its item and remembers it.
    void setscoreshown(bool shown);
    bool scoreshown() const;
    void setnaming(NamingChoice choice);

signals:
    void zoomed(int percent);
    // View ▸ Score was checked or unchecked.
    void scoretoggled(bool shown);
    // View ▸ Note Names changed the names notes are given.
    void namingchanged();
    // View ▸ Go to Score: the keys go to the score window, or back to the text.
    void scorefocus();

public:
    static constexpr std::array<int, 12> zoomsteps{50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

private:
    void save() const;
    void step(int by);

    QWidget& text_;
    QFont actual_;
    int zoom_ = 100;
    Theme theme_ = Theme::System;
    QSettings* settings_ = nullptr;
    QAction *mnuscore, *mnugotoscore, *mnuzoomin, *mnuzoomout, *mnuactualsize, *mnusystemtheme, *mnulight,
        *mnudark;
    std::array<QAction*, 6> mnunames_{};
};
