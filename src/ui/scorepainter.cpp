#include "scorepainter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "musicfont.h"

namespace {
using Glyph = MusicFont::Glyph;

// Thicknesses in staff spaces.
constexpr double staffline = 0.11;
constexpr double stemwidth = 0.13;
constexpr double beamthickness = 0.48;
constexpr double beamgap = 0.75;  // from one beam to the next
constexpr double headwidth = 1.304;

// What a glyph is drawn as without the music font: the system's music signs where they have
// them; heads, rests and flags are drawn as shapes instead.
QString fallbacktext(Glyph glyph) {
    switch (glyph) {
        case Glyph::Sharp: return QStringLiteral("\u266F");
        case Glyph::Flat: return QStringLiteral("\u266D");
        case Glyph::Natural: return QStringLiteral("\u266E");
        case Glyph::GClef: return QStringLiteral("G");
        case Glyph::FClef: return QStringLiteral("F");
        case Glyph::Eight: return QStringLiteral("8");
        default: return {};
    }
}
}  // namespace

EngravedScore engraved(const std::u16string& text, const Tuning& tuning, Mode scale) {
    EngravedScore result;
    result.score = scoreof(text, tuning, scale);
    result.marks = engrave(result.score);
    result.events = eventsbycharacter(result.score, text.size());
    result.characters = text.size();
    return result;
}

QPointF ScorePainter::at(std::size_t system, double x, double position) const {
    return {x * space_, flow_.y(system, position) * space_};
}

namespace {
class GlyphDrawer {
public:
    GlyphDrawer(QPainter& painter, double space) : painter_(painter), space_(space), font_(MusicFont::get()) {
        if (font_.available()) painter_.setFont(font_.font(space));
    }
    void draw(Glyph glyph, QPointF origin, double scale = 1) {
        if (font_.available()) {
            if (scale == 1) {
                painter_.drawText(origin, MusicFont::text(glyph));
            } else {
                painter_.save();
                painter_.translate(origin);
                painter_.scale(scale, scale);
                painter_.drawText(QPointF(), MusicFont::text(glyph));
                painter_.restore();
            }
            return;
        }
        drawplain(glyph, origin, scale);
    }

private:
    void drawplain(Glyph glyph, QPointF origin, double scale) {
        const QColor ink = painter_.pen().color();
        const QRectF box = MusicFont::bounds(glyph);
        const QRectF scaled(origin + box.topLeft() * space_ * scale, box.size() * space_ * scale);
        switch (glyph) {
            case Glyph::Head: {
                painter_.save();
                painter_.setPen(Qt::NoPen);
                painter_.setBrush(ink);
                painter_.translate(scaled.center());
                painter_.rotate(-20);
                painter_.drawEllipse(QRectF(-scaled.width() / 2, -scaled.height() / 2.2, scaled.width(), scaled.height() / 1.1));
                painter_.restore();
                return;
            }
            case Glyph::Rest16:
            case Glyph::Rest32: {
                painter_.save();
                painter_.setPen(QPen(ink, space_ * 0.18));
                painter_.drawLine(scaled.bottomLeft() + QPointF(space_ * 0.3, 0), scaled.topRight());
                const int dots = glyph == Glyph::Rest16 ? 2 : 3;
                painter_.setBrush(ink);
                for (int dot = 0; dot < dots; ++dot)
                    painter_.drawEllipse(QPointF(scaled.left() + space_ * (0.3 + 0.25 * dot), scaled.top() + space_ * (0.4 + dot)),
                                         space_ * 0.22, space_ * 0.22);
                painter_.restore();
                return;
            }
            case Glyph::FlagUp16:
            case Glyph::FlagDown16:
            case Glyph::FlagUp32:
            case Glyph::FlagDown32: {
                const bool up = glyph == Glyph::FlagUp16 || glyph == Glyph::FlagUp32;
                const int count = glyph == Glyph::FlagUp16 || glyph == Glyph::FlagDown16 ? 2 : 3;
                painter_.save();
                painter_.setPen(QPen(ink, space_ * 0.3, Qt::SolidLine, Qt::FlatCap));
                for (int flag = 0; flag < count; ++flag) {
                    const double y = origin.y() + (up ? 1 : -1) * flag * beamgap * space_;
                    painter_.drawLine(QPointF(origin.x(), y), QPointF(origin.x() + space_ * 0.9, y + (up ? 1 : -1) * space_ * 1.2));
                }
                painter_.restore();
                return;
            }
            default: break;
        }
        QFont font = painter_.font();
        font.setPixelSize(std::max(1, int(space_ * scale * (glyph == Glyph::GClef || glyph == Glyph::FClef ? 3 : 2.4))));
        painter_.save();
        painter_.setFont(font);
        painter_.drawText(QPointF(origin.x(), origin.y() + space_ * scale * 0.8), fallbacktext(glyph));
        painter_.restore();
    }

    QPainter& painter_;
    double space_;
    const MusicFont& font_;
};
}  // namespace

void ScorePainter::paint(QPainter& painter, QPointF origin, std::pair<std::size_t, std::size_t> bars, const ScoreInk& ink,
                         std::optional<EventAt> highlighted, std::optional<std::size_t> caret) const {
    if (bars.first >= bars.second) return;
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::size_t firstsystem = flow_.systemof(bars.first), lastsystem = flow_.systemof(bars.second - 1);
    for (std::size_t system = firstsystem; system <= lastsystem; ++system) paintsystem(painter, system, ink.ink);
    for (std::size_t bar = bars.first; bar < bars.second; ++bar)
        for (std::size_t index = 0; index < score_.score.bars[bar].size(); ++index) paintevent(painter, {bar, index}, ink.ink);
    // The note being heard: its column in the highlight's colours, all that is drawn there
    // (the staff, its beams, a neighbour's accidental) drawn again in the highlighted ink.
    if (highlighted && highlighted->bar >= bars.first && highlighted->bar < bars.second) {
        const QRectF column = eventrect(*highlighted);
        painter.save();
        painter.setClipRect(column);
        painter.fillRect(column, ink.highlight);
        paintsystem(painter, flow_.systemof(highlighted->bar), ink.highlightedink);
        for (std::size_t bar = highlighted->bar - std::min<std::size_t>(highlighted->bar, 1); bar <= highlighted->bar && bar < bars.second; ++bar)
            for (std::size_t index = 0; index < score_.score.bars[bar].size(); ++index)
                paintevent(painter, {bar, index}, ink.highlightedink);
        painter.restore();
    }
    if (caret && !score_.events.empty()) {
        const QRectF mark = caretrect(*caret);
        const std::size_t bar = score_.events[std::min(*caret, score_.characters - 1)].bar;
        if (bar >= bars.first && bar < bars.second) {
            painter.setPen(QPen(ink.caret, std::max(1.0, space_ * 0.2)));
            painter.drawLine(QPointF(mark.center().x(), mark.top()), QPointF(mark.center().x(), mark.bottom()));
        }
    }
    painter.restore();
}

QRectF ScorePainter::eventrect(EventAt event) const {
    const ScoreEvent& played = score_.score.bars[event.bar][event.index];
    const std::size_t system = flow_.systemof(event.bar);
    const double x = flow_.headx(event.bar, played.start);
    const QPointF top = at(system, x - 0.45, 14), bottom = at(system, x + headwidth + 0.45, -6);
    return {top, bottom};
}

QRectF ScorePainter::caretrect(std::size_t caret) const {
    if (score_.events.empty()) return {};
    // Past the end of the text, the mark follows its last event.
    const bool end = caret >= score_.characters;
    const EventAt event = score_.events[std::min(caret, score_.characters - 1)];
    const ScoreEvent& played = score_.score.bars[event.bar][event.index];
    const std::size_t system = flow_.systemof(event.bar);
    const double x = flow_.headx(event.bar, end ? played.start + played.length : played.start) - 0.5;
    return {at(system, x - 0.2, 12), at(system, x + 0.2, -4)};
}

void ScorePainter::paintsystem(QPainter& painter, std::size_t system, const QColor& ink) const {
    const Score& score = score_.score;
    painter.setPen(QPen(ink, std::max(1.0, staffline * space_), Qt::SolidLine, Qt::FlatCap));
    const double left = ScoreFlow::margin, right = flow_.systemend(system);
    for (int line = 0; line <= 8; line += 2) painter.drawLine(at(system, left, line), at(system, right, line));
    painter.drawLine(at(system, left, 0), at(system, left, 8));
    // Each bar's closing line; the last bar of the score closes with a double line.
    const std::size_t first = system * flow_.barspersystem();
    const std::size_t last = std::min(score.bars.size(), first + flow_.barspersystem());
    for (std::size_t bar = first; bar < last; ++bar) {
        const double x = flow_.barx(bar) + flow_.width();
        painter.drawLine(at(system, x, 0), at(system, x, 8));
        if (bar + 1 == score.bars.size()) {
            painter.fillRect(QRectF(at(system, x, 8) + QPointF(space_ * 0.25, 0), at(system, x + 0.5, 0)), ink);
        }
    }
    GlyphDrawer glyphs(painter, space_);
    const bool bass = score.clef == Clef::Bass || score.clef == Clef::BassOctaveDown;
    const double clefx = left + 0.6;
    glyphs.draw(bass ? Glyph::FClef : Glyph::GClef, at(system, clefx, bass ? 6 : 2));
    if (score.clef == Clef::TrebleOctaveDown || score.clef == Clef::BassOctaveDown)
        glyphs.draw(Glyph::Eight, at(system, clefx + (bass ? 0.8 : 0.9), bass ? -1.5 : -4.5), 0.45);
    const std::vector<int> signature = signaturepositions(score.key.fifths, score.clef);
    for (std::size_t i = 0; i < signature.size(); ++i)
        glyphs.draw(score.key.fifths > 0 ? Glyph::Sharp : Glyph::Flat,
                    at(system, left + ScoreFlow::clefwidth + ScoreFlow::signaturestep * double(i), signature[i]));
}

void ScorePainter::paintevent(QPainter& painter, EventAt event, const QColor& ink) const {
    const ScoreEvent& played = score_.score.bars[event.bar][event.index];
    const NoteMark& mark = score_.marks[event.bar][event.index];
    const std::size_t system = flow_.systemof(event.bar);
    const double x = flow_.headx(event.bar, played.start);
    painter.setPen(ink);
    GlyphDrawer glyphs(painter, space_);
    if (mark.rest) {
        glyphs.draw(mark.beams == 2 ? Glyph::Rest16 : Glyph::Rest32, at(system, x, 4));
        return;
    }
    painter.setPen(QPen(ink, std::max(1.0, staffline * space_), Qt::SolidLine, Qt::FlatCap));
    for (const int line : ledgerlines(mark.position)) painter.drawLine(at(system, x - 0.4, line), at(system, x + headwidth + 0.4, line));
    painter.setPen(ink);
    glyphs.draw(Glyph::Head, at(system, x, mark.position));
    switch (mark.accidental) {
        case NoteMark::Accidental::None: break;
        case NoteMark::Accidental::Flat: glyphs.draw(Glyph::Flat, at(system, x - 1.1, mark.position)); break;
        case NoteMark::Accidental::Natural: glyphs.draw(Glyph::Natural, at(system, x - 0.95, mark.position)); break;
        case NoteMark::Accidental::Sharp: glyphs.draw(Glyph::Sharp, at(system, x - 1.3, mark.position)); break;
    }
    // The stem: on the head's right going up, on its left going down.
    const double stemx = mark.stemup ? x + headwidth - stemwidth / 2 : x + stemwidth / 2;
    const double from = mark.position + (mark.stemup ? 0.4 : -0.4);
    painter.setPen(QPen(ink, std::max(1.0, stemwidth * space_), Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(at(system, stemx, from), at(system, stemx, mark.stemtip));
    const double towardhead = mark.stemup ? -1 : 1;  // staff positions from the tip to the head
    if (mark.flagged) {
        const Glyph flag = mark.beams == 2 ? (mark.stemup ? Glyph::FlagUp16 : Glyph::FlagDown16)
                                           : (mark.stemup ? Glyph::FlagUp32 : Glyph::FlagDown32);
        painter.setPen(ink);
        glyphs.draw(flag, at(system, stemx - stemwidth / 2, mark.stemtip));
    } else {
        // Beams, the outermost at the tip; each as thick as half a space.
        auto beam = [&](int level, double fromx, double tox) {
            const double outer = mark.stemtip + towardhead * 2 * beamgap * level;
            const double inner = outer + towardhead * 2 * beamthickness;
            painter.fillRect(QRectF(at(system, fromx, std::max(outer, inner)), at(system, tox, std::min(outer, inner))), ink);
        };
        if (mark.joinnext > 0) {
            const ScoreEvent& next = score_.score.bars[event.bar][event.index + 1];
            const double nextx = flow_.headx(event.bar, next.start);
            const double nextstem = mark.stemup ? nextx + headwidth - stemwidth / 2 : nextx + stemwidth / 2;
            for (int level = 0; level < mark.joinnext; ++level) beam(level, stemx - stemwidth / 2, nextstem + stemwidth / 2);
        }
        if (mark.stub) {
            const double length = 1.0;
            beam(mark.beams - 1, mark.stubright ? stemx - stemwidth / 2 : stemx - length, mark.stubright ? stemx + length : stemx + stemwidth / 2);
        }
    }
    if (played.tiedto) painttie(painter, event, ink);
    if (played.tiedfrom && event.bar % flow_.barspersystem() == 0) painttie(painter, event, ink);
}

void ScorePainter::painttie(QPainter& painter, EventAt event, const QColor& ink) const {
    const ScoreEvent& played = score_.score.bars[event.bar][event.index];
    const NoteMark& mark = score_.marks[event.bar][event.index];
    const std::size_t system = flow_.systemof(event.bar);
    const double x = flow_.headx(event.bar, played.start);
    double from = x + headwidth, to = 0;
    if (played.tiedfrom) {
        // The end of a tie begun on the system before.
        from = ScoreFlow::margin + flow_.header() - 0.5;
        to = x - 0.1;
    } else if (event.bar + 1 < score_.score.bars.size() && flow_.systemof(event.bar + 1) == system) {
        to = flow_.headx(event.bar + 1, 0) - 0.1;
    } else {
        to = flow_.systemend(system) + 0.3;
    }
    // Curved away from the stem.
    const double side = mark.stemup ? -1 : 1;
    const double y = mark.position + side * 1.0;
    QPainterPath tie(at(system, from, y));
    tie.cubicTo(at(system, from + 0.6, y + side * 1.2), at(system, to - 0.6, y + side * 1.2), at(system, to, y));
    tie.cubicTo(at(system, to - 0.6, y + side * 0.8), at(system, from + 0.6, y + side * 0.8), at(system, from, y));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(tie);
    painter.setBrush(Qt::NoBrush);
}
