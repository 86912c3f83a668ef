#pragma once

#include <QSettings>
#include <cmath>

// A whole number kept in the settings, or `fallback` where the value there cannot be read as
// one (a word, nan, a hand-edited mistake): never 0 in its place, which a range would turn
// into its extreme. A number with a fraction is rounded.
inline int storedint(const QSettings& settings, const QString& key, int fallback) {
    const QVariant value = settings.value(key);
    if (!value.isValid()) return fallback;
    bool whole = false;
    const int number = value.toInt(&whole);
    if (whole) return number;
    bool readable = false;
    const double real = value.toDouble(&readable);
    if (!readable || !std::isfinite(real) || std::abs(real) > 1e9) return fallback;
    return int(std::lround(real));
}
