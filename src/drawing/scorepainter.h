#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <utility>

#include "notation/scoresigns.h"

class QPainter;

struct ScoreInk {
    QColor paper, ink, highlight, highlightedink, caret;
};

// Draws a score flowing as `flow` with a staff space of `staffspace` pixels: the signs of its
// systems (notation/scoresigns.h) in the music font, or in plain shapes without it.
class ScorePainter {
public:
    ScorePainter(const EngravedScore& score, const ScoreFlow& flow, double staffspace)
        : score_(score), flow_(flow), space_(staffspace) {}

    // Draws the systems that hold bars [first, last), `origin` being where the flow's (0, 0)
    // is drawn; `highlighted` in the highlight's colours, a mark before `caret` (an index of
    // a character, the text's length for its end).
    void paint(QPainter& painter, QPointF origin, std::pair<std::size_t, std::size_t> bars,
               const ScoreInk& ink, std::optional<EventAt> highlighted = {},
               std::optional<std::size_t> caret = {}) const;

    // The column an event's signs take on its system, in pixels from the flow's (0, 0).
    QRectF eventrect(EventAt at) const;
    // Where the caret's mark goes before `caret`, as a column like an event's.
    QRectF caretrect(std::size_t caret) const;

private:
    // Draws a sign; `fontscale` is the music font's scale the painter holds now, kept across
    // signs so that the font is set only when it changes.
    void draw(QPainter& painter, const ScoreSign& sign, const QColor& ink, double& fontscale) const;

    const EngravedScore& score_;
    const ScoreFlow& flow_;
    double space_;
};
