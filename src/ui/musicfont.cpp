#include "musicfont.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>
#include <array>

namespace {
struct GlyphData {
    char32_t code;
    QRectF bounds;  // staff spaces, y down
};

// The glyphs of Emmentaler 20 (LilyPond 2.24) by their code points, with their outline
// boxes: a test holds the installed font to them, so that a font whose code points moved is
// caught rather than drawn as the wrong signs.
const std::array<GlyphData, 13> glyphs{{
    {0xe085, {0.008, -4.779, 2.572, 7.319}},   // clefs.G
    {0xe083, {-0.052, -1.052, 2.688, 3.104}},  // clefs.F
    {0xe0ea, {0.000, -0.544, 1.304, 1.088}},   // noteheads.s2
    {0xe013, {0.000, -1.500, 1.100, 3.000}},   // accidentals.sharp
    {0xe021, {-0.108, -1.860, 0.908, 2.512}},  // accidentals.flat
    {0xe01d, {-0.028, -1.528, 0.724, 3.056}},  // accidentals.natural
    {0xe00c, {-0.104, -0.820, 1.304, 2.860}},  // rests.4
    {0xe00d, {-0.220, -1.820, 1.520, 3.860}},  // rests.5
    {0xe0d3, {-0.064, 0.000, 0.892, 3.508}},   // flags.u4
    {0xe0db, {-0.064, -3.008, 1.132, 3.008}},  // flags.d4
    {0xe0d4, {-0.064, 0.000, 0.892, 4.256}},   // flags.u5
    {0xe0dc, {-0.064, -3.756, 1.132, 3.756}},  // flags.d5
    {0x0038, {0.000, -2.000, 1.488, 2.000}},   // eight
}};

// Where LilyPond's fonts are installed, newest version first.
QString findfont() {
    QDir lilypond(QStringLiteral("/usr/share/lilypond"));
    QStringList versions = lilypond.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString& version : versions) {
        const QString path = lilypond.filePath(version + QStringLiteral("/fonts/otf/emmentaler-20.otf"));
        if (QFile::exists(path)) return path;
    }
    return {};
}
}  // namespace

const MusicFont& MusicFont::get() {
    static const MusicFont font;
    return font;
}

MusicFont::MusicFont() {
    const QString path = findfont();
    if (path.isEmpty()) return;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) return;
    family_ = families.first();
    file_ = path;
}

QFont MusicFont::font(double staffspace) const {
    QFont font(family_);
    // Four staff spaces to the em: the height of the staff.
    font.setPixelSize(std::max(1, int(std::lround(4 * staffspace))));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString MusicFont::text(Glyph glyph) {
    const char32_t code = glyphs[std::size_t(glyph)].code;
    return QString::fromUcs4(&code, 1);
}

QRectF MusicFont::bounds(Glyph glyph) { return glyphs[std::size_t(glyph)].bounds; }
