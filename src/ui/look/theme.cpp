#include "ui/look/theme.h"

#include <algorithm>
#include <cmath>

namespace {
double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

QColor mixed(const QColor& from, const QColor& to, double share) {
    auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// The text moved towards black or white, whichever it can stand out from its background
// more by, as little as makes it readable; where even that is not enough, the background
// moves the other way too.
void readable(QPalette& palette, QPalette::ColorRole text, QPalette::ColorRole background) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QColor front = palette.color(group, text).toRgb(), back = palette.color(group, background).toRgb();
        if (contrastratio(front, back) >= readablecontrast) continue;
        const bool light = contrastratio(Qt::white, back) > contrastratio(Qt::black, back);
        const QColor far = light ? Qt::white : Qt::black, near = light ? Qt::black : Qt::white;
        const QColor was = front;
        for (int step = 1; step <= 20 && contrastratio(front, back) < readablecontrast; ++step)
            front = mixed(was, far, step / 20.0);
        const QColor wasback = back;
        for (int step = 1; step <= 20 && contrastratio(front, back) < readablecontrast; ++step)
            back = mixed(wasback, near, step / 20.0);
        palette.setColor(group, text, front);
        palette.setColor(group, background, back);
    }
}

// A theme's colours; the bevels (light, mid, dark, shadow) follow from the button's.
struct Colours {
    QColor window, text, base, alternatebase, highlight, highlightedtext, tooltip, placeholder, link,
        disabled;
};

QPalette paletteof(const Colours& c) {
    QPalette p(c.window);
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::Button, c.window);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        p.setColor(role, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternatebase);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedtext);
    p.setColor(QPalette::ToolTipBase, c.tooltip);
    p.setColor(QPalette::PlaceholderText, c.placeholder);
    p.setColor(QPalette::Link, c.link);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabled);
    return p;
}

const Colours light{QColor(239, 239, 239),
                    Qt::black,
                    Qt::white,
                    QColor(247, 247, 247),
                    QColor(0, 84, 147),
                    Qt::white,
                    QColor(255, 255, 220),
                    QColor(110, 110, 110),
                    QColor(0, 70, 170),
                    QColor(120, 120, 120)};
const Colours dark{QColor(53, 53, 53),   QColor(235, 235, 235), QColor(30, 30, 30),
                   QColor(40, 40, 40),   QColor(120, 180, 255), Qt::black,
                   QColor(60, 60, 60),   QColor(160, 160, 160), QColor(140, 190, 255),
                   QColor(140, 140, 140)};
}  // namespace

QString nameof(Theme theme) {
    switch (theme) {
        case Theme::Light: return QStringLiteral("light");
        case Theme::Dark: return QStringLiteral("dark");
        case Theme::System: break;
    }
    return QStringLiteral("system");
}

Theme themenamed(const QString& name) {
    if (name == nameof(Theme::Light)) return Theme::Light;
    if (name == nameof(Theme::Dark)) return Theme::Dark;
    return Theme::System;
}

double contrastratio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette paletteof(Theme theme, const QPalette& system) {
    QPalette palette = theme == Theme::Light  ? paletteof(light)
                       : theme == Theme::Dark ? paletteof(dark)
                                              : system;
    readable(palette, QPalette::Text, QPalette::Base);
    readable(palette, QPalette::WindowText, QPalette::Window);  // the menus' captions
    readable(palette, QPalette::HighlightedText, QPalette::Highlight);
    return palette;
}
