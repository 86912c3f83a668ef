#include "scorepainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "musicfont.h"

namespace {
// What a glyph is drawn as without the music font: the system's music signs where they have
// them; heads, rests and flags are drawn as shapes instead, within the glyph's box.
QString fallbacktext(Glyph glyph) {
    switch (glyph) {
        case Glyph::Sharp: return QStringLiteral("\u266F");
        case Glyph::Flat: return QStringLiteral("\u266D");
        case Glyph::Natural: return QStringLiteral("\u266E");
        case Glyph::DoubleSharp: return QStringLiteral("x");
        case Glyph::DoubleFlat: return QStringLiteral("\u266D\u266D");
        case Glyph::GClef: return QStringLiteral("G");
        case Glyph::FClef: return QStringLiteral("F");
        case Glyph::Eight: return QStringLiteral("8");
        case Glyph::Four: return QStringLiteral("4");
        default: return {};
    }
}

void drawplain(QPainter& painter, Glyph glyph, const QRectF& box, double space) {
    const QColor ink = painter.pen().color();
    painter.save();
    switch (glyph) {
        case Glyph::Head:
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.translate(box.center());
            painter.rotate(-20);
            painter.drawEllipse(
                QRectF(-box.width() / 2, -box.height() / 2.2, box.width(), box.height() / 1.1));
            break;
        case Glyph::RestWhole:
        case Glyph::RestHalf: painter.fillRect(box, ink); break;
        case Glyph::RestQuarter:
        case Glyph::Rest8:
        case Glyph::Rest16:
        case Glyph::Rest32:
            painter.setPen(QPen(ink, space * 0.18));
            painter.drawLine(box.bottomLeft() + QPointF(box.width() * 0.3, 0), box.topRight());
            break;
        case Glyph::FlagUp16:
        case Glyph::FlagDown16:
        case Glyph::FlagUp32:
        case Glyph::FlagDown32:
            painter.setPen(QPen(ink, space * 0.3, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        default: {
            QFont font = painter.font();
            font.setPixelSize(std::max(1, int(box.height())));
            painter.setFont(font);
            painter.drawText(box, Qt::AlignCenter, fallbacktext(glyph));
        }
    }
    painter.restore();
}
}  // namespace

void ScorePainter::draw(QPainter& painter, const ScoreSign& sign, const QColor& ink,
                        double& fontscale) const {
    const double s = space_;
    switch (sign.kind) {
        case ScoreSign::Kind::Glyph: {
            const MusicFont& font = MusicFont::get();
            painter.setPen(ink);
            if (!font.available()) {
                const SignBox box = sign.box();
                drawplain(painter, sign.glyph,
                          QRectF(QPointF(box.left * s, box.top * s), QPointF(box.right * s, box.bottom * s)),
                          s);
                return;
            }
            if (fontscale != sign.scale) painter.setFont(font.font(s * sign.scale));
            fontscale = sign.scale;
            painter.drawText(QPointF(sign.x * s, sign.y * s), MusicFont::text(sign.glyph));
            return;
        }
        case ScoreSign::Kind::Line:
            painter.setPen(QPen(ink, std::max(1.0, sign.thickness * s), Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(sign.x * s, sign.y * s), QPointF(sign.x2 * s, sign.y2 * s));
            return;
        case ScoreSign::Kind::Fill:
            painter.fillRect(
                QRectF(QPointF(sign.x * s, sign.y * s), QPointF(sign.x2 * s, sign.y2 * s)).normalized(), ink);
            return;
        case ScoreSign::Kind::Tie: {
            const QPointF from(sign.x * s, sign.y * s), to(sign.x2 * s, sign.y2 * s);
            const double bend = sign.thickness * s, reach = (to.x() - from.x()) * 0.25;
            QPainterPath tie(from);
            tie.cubicTo(from + QPointF(reach, bend), to + QPointF(-reach, bend), to);
            tie.cubicTo(to + QPointF(-reach, bend * 0.67), from + QPointF(reach, bend * 0.67), from);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawPath(tie);
            painter.setBrush(Qt::NoBrush);
            return;
        }
        case ScoreSign::Kind::Text: {
            // The text font, made smaller where it would not fit its box.
            const QRectF box =
                QRectF(QPointF(sign.x * s, sign.y * s), QPointF(sign.x2 * s, sign.y2 * s)).normalized();
            // One face everywhere, so that the view, the printout and every PDF agree.
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setStyleHint(QFont::SansSerif);
            font.setPixelSize(std::max(1, int(box.height() * 0.8)));
            const QString text = QString::fromStdString(sign.text);
            const double wide = QFontMetricsF(font).horizontalAdvance(text);
            if (wide > box.width())
                font.setPixelSize(std::max(1, int(font.pixelSize() * box.width() / wide)));
            painter.setFont(font);
            fontscale = 0;
            painter.setPen(ink);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
            return;
        }
    }
}

void ScorePainter::paint(QPainter& painter, QPointF origin, std::pair<std::size_t, std::size_t> bars,
                         const ScoreInk& ink, std::optional<EventAt> highlighted,
                         std::optional<std::size_t> caret) const {
    if (bars.first >= bars.second) return;
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::size_t firstsystem = flow_.systemof(bars.first), lastsystem = flow_.systemof(bars.second - 1);
    double fontscale = 0;
    for (std::size_t system = firstsystem; system <= lastsystem; ++system)
        for (const ScoreSign& sign : systemsigns(score_, flow_, system))
            draw(painter, sign, ink.ink, fontscale);
    // The note being heard: its column in the highlight's colours, all that is drawn there
    // (the staff, its beams, a neighbour's accidental) drawn again in the highlighted ink.
    if (highlighted && highlighted->bar >= bars.first && highlighted->bar < bars.second) {
        const QRectF column = eventrect(*highlighted);
        const SignBox within{column.left() / space_, column.top() / space_, column.right() / space_,
                             column.bottom() / space_};
        painter.save();
        painter.setClipRect(column);
        painter.fillRect(column, ink.highlight);
        fontscale = 0;
        for (const ScoreSign& sign : systemsigns(score_, flow_, flow_.systemof(highlighted->bar)))
            if (sign.box().overlaps(within, 0)) draw(painter, sign, ink.highlightedink, fontscale);
        painter.restore();
    }
    if (caret && !score_.events().empty()) {
        const std::size_t bar = score_.events()[std::min(*caret, score_.characters - 1)].bar;
        if (bar >= bars.first && bar < bars.second) {
            const QRectF mark = caretrect(*caret);
            painter.setPen(QPen(ink.caret, std::max(1.0, space_ * 0.2)));
            painter.drawLine(QPointF(mark.center().x(), mark.top()),
                             QPointF(mark.center().x(), mark.bottom()));
        }
    }
    painter.restore();
}

QRectF ScorePainter::eventrect(EventAt event) const {
    const engraving::Reach reach =
        engraving::reachof(score_.score.bars[event.bar][event.index], score_.marks[event.bar][event.index]);
    const std::size_t system = flow_.systemof(event.bar);
    const double x = flow_.headx(event);
    const double top = flow_.systemtop(system), bottom = top + flow_.systemheight(system);
    return {QPointF((x - reach.left - 0.15) * space_, top * space_),
            QPointF((x + reach.right + 0.15) * space_, bottom * space_)};
}

QRectF ScorePainter::caretrect(std::size_t caret) const {
    if (score_.events().empty()) return {};
    // Past the end of the text, the mark follows its last event.
    const bool end = caret >= score_.characters;
    const EventAt event = score_.events()[std::min(caret, score_.characters - 1)];
    const engraving::Reach reach =
        engraving::reachof(score_.score.bars[event.bar][event.index], score_.marks[event.bar][event.index]);
    const std::size_t system = flow_.systemof(event.bar);
    const double x = end ? flow_.headx(event) + reach.right + 0.3 : flow_.headx(event) - reach.left - 0.3;
    return {QPointF((x - 0.2) * space_, flow_.y(system, 12) * space_),
            QPointF((x + 0.2) * space_, flow_.y(system, -4) * space_)};
}
