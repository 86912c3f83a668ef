#include "musicfont.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace {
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
    const char32_t code = glyphcode(glyph);
    return QString::fromUcs4(&code, 1);
}

QRectF MusicFont::bounds(Glyph glyph) {
    const GlyphBox box = glyphbox(glyph);
    return {box.left, box.top, box.width, box.height};
}
