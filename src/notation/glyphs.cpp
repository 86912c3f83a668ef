#include "glyphs.h"

#include <array>

namespace {
struct GlyphData {
    char32_t code;
    GlyphBox box;
};

// Read off emmentaler-20.otf (LilyPond 2.24): the glyph's name in the font, its code point
// and its outline's box. A staff space is a quarter of the em.
constexpr std::array<GlyphData, glyphcount> glyphs{{
    {0xe085, {0.008, -4.779, 2.572, 7.319}},   // clefs.G
    {0xe083, {-0.052, -1.052, 2.688, 3.104}},  // clefs.F
    {0xe0ea, {0.000, -0.544, 1.304, 1.088}},   // noteheads.s2
    {0xe013, {0.000, -1.500, 1.100, 3.000}},   // accidentals.sharp
    {0xe021, {-0.108, -1.860, 0.908, 2.512}},  // accidentals.flat
    {0xe01d, {-0.028, -1.528, 0.724, 3.056}},  // accidentals.natural
    {0xe01c, {-0.041, -0.541, 1.082, 1.082}},  // accidentals.doublesharp
    {0xe02a, {-0.108, -1.860, 1.556, 2.512}},  // accidentals.flatflat
    {0xe000, {0.000, 0.000, 1.500, 0.624}},    // rests.0: hangs from its line
    {0xe001, {0.000, -0.624, 1.500, 0.624}},   // rests.1: sits on its line
    {0xe008, {-0.092, -1.584, 1.064, 2.867}},  // rests.2
    {0xe00b, {-0.012, -0.820, 1.012, 1.860}},  // rests.3
    {0xe00c, {-0.104, -0.820, 1.304, 2.860}},  // rests.4
    {0xe00d, {-0.220, -1.820, 1.520, 3.860}},  // rests.5
    {0xe0d3, {-0.064, 0.000, 0.892, 3.508}},   // flags.u4
    {0xe0db, {-0.064, -3.008, 1.132, 3.008}},  // flags.d4
    {0xe0d4, {-0.064, 0.000, 0.892, 4.256}},   // flags.u5
    {0xe0dc, {-0.064, -3.756, 1.132, 3.756}},  // flags.d5
    {0x0038, {0.000, -2.000, 1.488, 2.000}},   // eight
    {0x0034, {-0.008, -2.003, 1.608, 2.003}},  // four
}};
}  // namespace

char32_t glyphcode(Glyph glyph) { return glyphs[std::size_t(glyph)].code; }
GlyphBox glyphbox(Glyph glyph) { return glyphs[std::size_t(glyph)].box; }
