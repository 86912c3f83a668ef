#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notation/scorelayout.h"

class QPainter;

// A score with its engraving: what the view and the printout draw.
struct EngravedScore {
    Score score;
    std::vector<std::vector<NoteMark>> marks;
    // The first event of each character of the text, and the text's length.
    std::vector<EventAt> events;
    std::size_t characters = 0;
};
// The text's score, as Go! plays it in `tuning`, spelled in the key of `scale`, engraved.
EngravedScore engraved(const std::u16string& text, const Tuning& tuning, Mode scale);

struct ScoreInk {
    QColor paper, ink, highlight, highlightedink, caret;
};

// Draws a score flowing as `flow` with a staff space of `staffspace` pixels, `origin` being
// where the flow's (0, 0) is drawn.
class ScorePainter {
public:
    ScorePainter(const EngravedScore& score, const ScoreFlow& flow, double staffspace)
        : score_(score), flow_(flow), space_(staffspace) {}

    // Draws the systems that hold bars [first, last): their staves, clefs and signatures and
    // those bars' notes; `highlighted` in the highlight's colours, a mark before `caret`
    // (an index of a character, the text's length for its end).
    void paint(QPainter& painter, QPointF origin, std::pair<std::size_t, std::size_t> bars, const ScoreInk& ink,
               std::optional<EventAt> highlighted = {}, std::optional<std::size_t> caret = {}) const;

    // The column an event takes on its system, in pixels from the flow's (0, 0).
    QRectF eventrect(EventAt at) const;
    // Where the caret's mark goes before `caret`, as a column like an event's.
    QRectF caretrect(std::size_t caret) const;

private:
    // A point of a system in pixels: x in staff spaces, y as a staff position.
    QPointF at(std::size_t system, double x, double position) const;
    void paintsystem(QPainter& painter, std::size_t system, const QColor& ink) const;
    void paintevent(QPainter& painter, EventAt at, const QColor& ink) const;
    void painttie(QPainter& painter, EventAt at, const QColor& ink) const;

    const EngravedScore& score_;
    const ScoreFlow& flow_;
    double space_;
};
