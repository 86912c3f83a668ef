#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include "notation/glyphs.h"

// The music font the score is engraved in: LilyPond's Emmentaler (the package lilypond-fonts),
// read from where it is installed. Without it the score is still drawn, with plain shapes and
// the system fonts' music signs.
class MusicFont {
public:
    using Glyph = ::Glyph;

    // The font of this run, looked for once.
    static const MusicFont& get();

    bool available() const { return !family_.isEmpty(); }
    QString file() const { return file_; }
    // The font at the size where a staff space is `staffspace` pixels.
    QFont font(double staffspace) const;
    // The text that draws a glyph in that font. Drawn at a point, a glyph's origin lies there:
    // a head's, an accidental's or a clef's on its line, a rest's on the middle line, a flag's
    // at the end of its stem.
    static QString text(Glyph glyph);
    // The glyph's outline box in staff spaces from its origin, y down, as the font holds it.
    static QRectF bounds(Glyph glyph);

private:
    MusicFont();
    QString family_;
    QString file_;
};
