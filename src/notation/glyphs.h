#pragma once

// The signs of the music font (LilyPond's Emmentaler 20) that the score is engraved with: the
// code point of each and its outline box, in staff spaces from the glyph's origin, y down.
// The engraving places signs by these boxes, so that no two touch; a test holds the installed
// font to them, so that a font whose code points or shapes moved is caught, not drawn wrong.

enum class Glyph {
    GClef,
    FClef,
    Head,
    Sharp,
    Flat,
    Natural,
    DoubleSharp,
    DoubleFlat,
    RestWhole,
    RestHalf,
    RestQuarter,
    Rest8,
    Rest16,
    Rest32,
    FlagUp16,
    FlagDown16,
    FlagUp32,
    FlagDown32,
    Eight,
    Four,
};
inline constexpr int glyphcount = int(Glyph::Four) + 1;

struct GlyphBox {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

char32_t glyphcode(Glyph glyph);
GlyphBox glyphbox(Glyph glyph);
