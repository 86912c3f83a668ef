#include "theme.h"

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
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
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

QPalette lightpalette() {
    QPalette p(QColor(239, 239, 239));
    p.setColor(QPalette::Window, QColor(239, 239, 239));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, QColor(239, 239, 239));
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0, 84, 147));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(110, 110, 110));
    p.setColor(QPalette::Link, QColor(0, 70, 170));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return p;
}

QPalette darkpalette() {
    QPalette p(QColor(53, 53, 53));
    p.setColor(QPalette::Window, QColor(45, 45, 45));
    p.setColor(QPalette::WindowText, QColor(235, 235, 235));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
    p.setColor(QPalette::Text, QColor(235, 235, 235));
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    p.setColor(QPalette::Highlight, QColor(120, 180, 255));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
    p.setColor(QPalette::ToolTipText, QColor(235, 235, 235));
    p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    p.setColor(QPalette::Link, QColor(140, 190, 255));
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(140, 140, 140));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 140, 140));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(140, 140, 140));
    return p;
}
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
    QPalette palette = theme == Theme::Light ? lightpalette() : theme == Theme::Dark ? darkpalette() : system;
    readable(palette, QPalette::Text, QPalette::Base);
    readable(palette, QPalette::HighlightedText, QPalette::Highlight);
    return palette;
}
