#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The window's colours: the desktop's own, or a light or a dark set of the program's. Either
// way the text and the playing note's highlight stay readable (WCAG AA: 4.5 : 1).
enum class Theme { System, Light, Dark };

QString nameof(Theme theme);
Theme themenamed(const QString& name);  // System for a name it does not know

// The contrast ratio of two colours, 1 (the same) to 21 (black on white), from their relative
// luminance as WCAG defines it.
double contrastratio(const QColor& a, const QColor& b);

// The least a text and its background must differ by.
inline constexpr double readablecontrast = 4.5;

// The palette of a theme; `system` is the desktop's. The text, the window's text (the menus')
// and the highlight are moved towards black or white, as little as needed, where the
// desktop's own are less readable.
QPalette paletteof(Theme theme, const QPalette& system);
