#include "scoreview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "theme.h"

namespace {
constexpr double plainstaffspace = 7;  // pixels at 100 %
}

ScoreView::ScoreView(const Tuning& tuning, std::function<std::u16string()> text, std::function<Mode()> scale, QWidget* parent)
    : QAbstractScrollArea(parent), tuning_(tuning), text_(std::move(text)), scale_(std::move(scale)) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("score"));
    setWindowTitle(tr("Score"));
    setAccessibleName(tr("Score"));
    setAccessibleDescription(tr("The text as notes on a staff, as Go! plays it"));
    // Shown beside the main window without taking the keys from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setPalette(paletteof(Theme::System, QApplication::palette()));
    resize(900, 420);
}

void ScoreView::changed() {
    stale_ = true;
    if (isVisible()) viewport()->update();
}

void ScoreView::setzoom(int percent) {
    // Whole pixels: the glyphs' staff space is their font's pixel size over four.
    const double space = std::max(4.0, std::round(plainstaffspace * percent / 100.0));
    if (space == space_) return;
    space_ = space;
    flow_.reset();
    viewport()->update();
}

const EngravedScore& ScoreView::score() {
    if (stale_) {
        const std::u16string text = text_();
        score_ = engraved(text, tuning_, scale_());
        stale_ = false;
        flow_.reset();
    }
    return score_;
}

const ScoreFlow& ScoreView::flow() {
    const EngravedScore& engraved = score();
    if (!flow_) {
        flow_.emplace(engraved.score.bars.size(), engraved.score.key.fifths, viewport()->width() / space_);
        const int height = int(std::ceil(flow_->height() * space_));
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(int(ScoreFlow::systemheight * space_ / 2));
    }
    return *flow_;
}

ScoreInk ScoreView::ink() const {
    const QPalette& colours = palette();
    return {colours.color(QPalette::Base), colours.color(QPalette::Text), colours.color(QPalette::Highlight),
            colours.color(QPalette::HighlightedText), colours.color(QPalette::Highlight)};
}

void ScoreView::sethighlight(int character) {
    if (character == highlighted_) return;
    const QRect before = highlighted_ >= 0 ? characterrect(std::size_t(highlighted_)) : QRect();
    highlighted_ = character;
    if (!isVisible()) return;
    const EngravedScore& engraved = score();
    const int scrolled = verticalScrollBar()->value();
    if (character >= 0 && std::size_t(character) < engraved.characters) {
        const ScorePainter painter(engraved, flow(), space_);
        reachable(painter.eventrect(engraved.events[std::size_t(character)]));
    }
    // Only the two columns change, unless the view moved.
    if (verticalScrollBar()->value() != scrolled)
        viewport()->repaint();
    else
        viewport()->repaint(QRegion(before) + QRegion(character >= 0 ? characterrect(std::size_t(character)) : QRect()));
}

void ScoreView::setcaret(std::size_t character) {
    if (character == caret_) return;
    caret_ = character;
    if (isVisible()) viewport()->update();
}

void ScoreView::reachable(const QRectF& rect) {
    // The whole system the note is on comes into view when it leaves it; the view jumps a
    // system at a time rather than creeping.
    const double systempx = ScoreFlow::systemheight * space_;
    const double top = std::floor(rect.top() / systempx) * systempx;
    QScrollBar* bar = verticalScrollBar();
    const int shown = bar->value();
    if (top < shown || top + systempx > shown + viewport()->height()) bar->setValue(int(top));
}

QRect ScoreView::characterrect(std::size_t character) {
    const EngravedScore& engraved = score();
    if (character >= engraved.characters) return {};
    const ScorePainter painter(engraved, flow(), space_);
    return painter.eventrect(engraved.events[character]).translated(0, -verticalScrollBar()->value()).toAlignedRect();
}

void ScoreView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const ScoreInk colours = ink();
    painter.fillRect(event->rect(), colours.paper);
    const EngravedScore& engraved = score();
    const ScoreFlow& layout = flow();
    const double scroll = verticalScrollBar()->value();
    const QRectF exposed = QRectF(event->rect()).translated(0, scroll);
    const auto bars = layout.barsbetween(exposed.top() / space_, exposed.bottom() / space_);
    std::optional<EventAt> playing;
    if (highlighted_ >= 0 && std::size_t(highlighted_) < engraved.characters) playing = engraved.events[std::size_t(highlighted_)];
    const ScorePainter score(engraved, layout, space_);
    score.paint(painter, QPointF(0, -scroll), bars, colours, playing, caret_);
}

void ScoreView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    flow_.reset();
}

void ScoreView::scrollContentsBy(int, int) { viewport()->update(); }

void ScoreView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const QPointF point = event->position() + QPointF(0, verticalScrollBar()->value());
    EventAt found;
    if (!flow().hit(score().score, point.x() / space_, point.y() / space_, found)) return;
    const std::size_t character = score().score.bars[found.bar][found.index].character;
    emit clicked(std::min(character, score().characters));
}

void ScoreView::closeEvent(QCloseEvent* event) {
    QAbstractScrollArea::closeEvent(event);
    emit closed();
}

bool ScoreView::event(QEvent* event) {
    const bool handled = QAbstractScrollArea::event(event);
    // The staves follow the theme, readable in each.
    if (event->type() == QEvent::ApplicationPaletteChange) setPalette(paletteof(Theme::System, QApplication::palette()));
    return handled;
}
