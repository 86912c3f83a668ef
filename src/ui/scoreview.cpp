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

ScoreView::ScoreView(const Tuning& tuning, std::function<std::u16string()> text, std::function<Mode()> scale,
                     std::function<int()> tempo, QWidget* parent)
    : QAbstractScrollArea(parent), tuning_(tuning), text_(std::move(text)), scale_(std::move(scale)), tempo_(std::move(tempo)) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("score"));
    setWindowTitle(tr("Score"));
    setAccessibleName(tr("Score"));
    setAccessibleDescription(tr("The text as notes on a staff, as Go! plays it"));
    // Shown beside the main window without taking the keys from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // A bar wider than the window (at a large zoom) is reached by scrolling across.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
    const int tempo = tempo_ ? tempo_() : 100;
    if (stale_ || tempo != temposhown_) {
        const std::u16string text = text_();
        score_ = engraved(text, tuning_, scale_(), tempo);
        temposhown_ = tempo;
        stale_ = false;
        flow_.reset();
    }
    return score_;
}

const ScoreFlow& ScoreView::flow() {
    const EngravedScore& engraved = score();
    if (!flow_) {
        flow_.emplace(engraved, viewport()->width() / space_);
        const int height = int(std::ceil(flow_->height() * space_));
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(int(flow_->systemheight(0) * space_ / 2));
        const int width = int(std::ceil(flow_->width() * space_));
        horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setSingleStep(int(4 * space_));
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
    const QPoint was = scrolled();
    if (character >= 0 && std::size_t(character) < engraved.characters) {
        const ScorePainter painter(engraved, flow(), space_);
        reachable(painter.eventrect(engraved.events()[std::size_t(character)]));
    }
    // Only the two columns change, unless the view moved.
    if (scrolled() != was)
        viewport()->repaint();
    else
        viewport()->repaint(QRegion(before) + QRegion(character >= 0 ? characterrect(std::size_t(character)) : QRect()));
}

void ScoreView::setcaret(std::size_t character) {
    if (character == caret_) return;
    caret_ = character;
    if (isVisible()) viewport()->update();
}

QPoint ScoreView::scrolled() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void ScoreView::reachable(const QRectF& rect) {
    // The whole system the note is on comes into view when it leaves it (the column is as
    // high as its system); the view jumps a system at a time rather than creeping, and
    // across by a page where the score is wider than the window.
    QScrollBar* down = verticalScrollBar();
    if (rect.top() < down->value() || rect.bottom() > down->value() + viewport()->height()) down->setValue(int(rect.top()));
    QScrollBar* across = horizontalScrollBar();
    if (rect.left() < across->value() || rect.right() > across->value() + viewport()->width())
        across->setValue(int(rect.left() - viewport()->width() / 4));
}

QRect ScoreView::characterrect(std::size_t character) {
    const EngravedScore& engraved = score();
    if (character >= engraved.characters) return {};
    const ScorePainter painter(engraved, flow(), space_);
    return painter.eventrect(engraved.events()[character]).translated(-scrolled()).toAlignedRect();
}

void ScoreView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const ScoreInk colours = ink();
    painter.fillRect(event->rect(), colours.paper);
    const EngravedScore& engraved = score();
    const ScoreFlow& layout = flow();
    const QPointF scroll = scrolled();
    const QRectF exposed = QRectF(event->rect()).translated(scroll);
    const auto bars = layout.barsbetween(exposed.top() / space_, exposed.bottom() / space_);
    std::optional<EventAt> playing;
    if (highlighted_ >= 0 && std::size_t(highlighted_) < engraved.characters) playing = engraved.events()[std::size_t(highlighted_)];
    const ScorePainter score(engraved, layout, space_);
    score.paint(painter, -scroll, bars, colours, playing, caret_);
}

void ScoreView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    flow_.reset();
}

void ScoreView::scrollContentsBy(int, int) { viewport()->update(); }

void ScoreView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const QPointF point = event->position() + QPointF(scrolled());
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
