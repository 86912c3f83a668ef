#include "ui/score/scoreview.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "ui/look/theme.h"
#include "ui/score/accessiblescore.h"

namespace {
constexpr double plainstaffspace = 7;  // pixels at 100 %
}

ScoreView::ScoreView(const Tuning& tuning, std::function<std::u16string()> text, std::function<Mode()> scale,
                     std::function<int()> tempo, QWidget* parent)
    : QAbstractScrollArea(parent),
      tuning_(tuning),
      text_(std::move(text)),
      scale_(std::move(scale)),
      tempo_(std::move(tempo)) {
    // Before anything asks how a screen reader meets this window.
    AccessibleScore::install();
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("score"));
    setWindowTitle(tr("Score"));
    setAccessibleName(tr("Score"));
    setAccessibleDescription(tr("The text as notes on a staff, as Go! plays it"));
    // Shown beside the main window without taking the keys from it; once the player goes to
    // it, the arrow keys move through its bars and notes.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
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
    // A player reading the score follows the bar being played.
    if (character >= 0 && hasFocus() && std::size_t(character) < score().characters) {
        const EventAt playing = score().events()[std::size_t(character)];
        if (playing.bar != currentbar_) reach(playing.bar, 0, false);
    }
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
        viewport()->repaint(QRegion(before) +
                            QRegion(character >= 0 ? characterrect(std::size_t(character)) : QRect()));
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
    if (rect.top() < down->value() || rect.bottom() > down->value() + viewport()->height())
        down->setValue(int(rect.top()));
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
    if (highlighted_ >= 0 && std::size_t(highlighted_) < engraved.characters)
        playing = engraved.events()[std::size_t(highlighted_)];
    const ScorePainter score(engraved, layout, space_);
    score.paint(painter, -scroll, bars, colours, playing, caret_);
    // Where the keys are, while the score has them.
    if (hasFocus() && currentbar_ < engraved.score.bars.size()) {
        const QRect reached = onevent_ ? eventrect({currentbar_, currentevent_}) : barrect(currentbar_);
        painter.setPen(QPen(colours.caret, std::max(1.0, space_ * 0.2), Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(reached.adjusted(1, 1, -2, -2));
    }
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

QRect ScoreView::eventrect(EventAt event) {
    const ScorePainter painter(score(), flow(), space_);
    return painter.eventrect(event).translated(-scrolled()).toAlignedRect();
}

QRect ScoreView::barrect(std::size_t bar) {
    const ScoreFlow& layout = flow();
    const std::size_t system = layout.systemof(bar);
    const QRectF shown(QPointF(layout.barx(bar), layout.systemtop(system)) * space_,
                       QSizeF(layout.barwidth(bar), layout.systemheight(system)) * space_);
    return shown.translated(-scrolled()).toAlignedRect();
}

void ScoreView::reach(std::size_t bar, std::size_t event, bool onevent) {
    const std::vector<std::vector<ScoreEvent>>& bars = score().score.bars;
    currentbar_ = std::min(bar, bars.size() - 1);
    currentevent_ = std::min(event, bars[currentbar_].size() - 1);
    onevent_ = onevent;
    reachable(QRectF(barrect(currentbar_)).translated(scrolled()));
    viewport()->update();
    if (!QAccessible::isActive()) return;
    auto* self = static_cast<AccessibleScore*>(QAccessible::queryAccessibleInterface(this));
    QAccessibleInterface* now =
        onevent_ ? self->eventitem(currentbar_, currentevent_) : self->baritem(currentbar_);
    QAccessibleEvent focus(now, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void ScoreView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Where the caret's note is, when the player comes to the score.
    const EngravedScore& engraved = score();
    const std::size_t at = std::min(caret_, engraved.characters);
    if (at < engraved.characters) {
        const EventAt event = engraved.events()[at];
        reach(event.bar, event.index, false);
    } else {
        reach(currentbar_, 0, false);
    }
}

void ScoreView::keyPressEvent(QKeyEvent* event) {
    const std::vector<std::vector<ScoreEvent>>& bars = score().score.bars;
    switch (event->key()) {
        case Qt::Key_Down: return reach(std::min(currentbar_ + 1, bars.size() - 1), 0, false);
        case Qt::Key_Up: return reach(currentbar_ > 0 ? currentbar_ - 1 : 0, 0, false);
        case Qt::Key_Home: return reach(0, 0, false);
        case Qt::Key_End: return reach(bars.size() - 1, 0, false);
        case Qt::Key_Right:
            if (!onevent_) return reach(currentbar_, 0, true);
            if (currentevent_ + 1 < bars[currentbar_].size())
                return reach(currentbar_, currentevent_ + 1, true);
            if (currentbar_ + 1 < bars.size()) return reach(currentbar_ + 1, 0, true);
            return;
        case Qt::Key_Left:
            if (onevent_ && currentevent_ > 0) return reach(currentbar_, currentevent_ - 1, true);
            if (currentbar_ > 0) return reach(currentbar_ - 1, bars[currentbar_ - 1].size() - 1, true);
            return;
        case Qt::Key_F6:
        case Qt::Key_Escape: emit leave(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit clicked(
                std::min(bars[currentbar_][onevent_ ? currentevent_ : 0].character, score().characters));
            return;
        default: QAbstractScrollArea::keyPressEvent(event);
    }
}

void ScoreView::closeEvent(QCloseEvent* event) {
    QAbstractScrollArea::closeEvent(event);
    emit closed();
}

bool ScoreView::event(QEvent* event) {
    const bool handled = QAbstractScrollArea::event(event);
    // The staves follow the theme, readable in each.
    if (event->type() == QEvent::ApplicationPaletteChange)
        setPalette(paletteof(Theme::System, QApplication::palette()));
    return handled;
}
