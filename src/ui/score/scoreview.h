#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <optional>
#include <string>

#include "drawing/scorepainter.h"
#include "tone/tuning.h"

// View ▸ Score: the text as notes on staves, in a window of its own beside the main window.
// It follows the text: the note being heard is highlighted and kept in view, the caret's
// note is marked, and a click on a note tells which character it plays. The score is made
// again only when it is drawn after a change, and only the systems in view are drawn, so a
// long text costs no more to show than a short one.
class ScoreView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // `text` gives the text as Go! plays it, `scale` the mode whose scale `tuning` holds,
    // `tempo` the tempo in percent (for the metronome mark).
    ScoreView(const Tuning& tuning, std::function<std::u16string()> text, std::function<Mode()> scale,
              std::function<int()> tempo = {}, QWidget* parent = nullptr);

    // The text or the tuning changed: the score is made again when next drawn.
    void changed();
    // The size of the staves in percent (View ▸ Zoom).
    void setzoom(int percent);
    // The character being heard (-1: none) is highlighted and scrolled into view, and painted
    // at once: the highlight is in step with the sound, not with the event loop.
    void sethighlight(int character);
    // The caret is before this character (the text's length: at its end).
    void setcaret(std::size_t character);

    // The score as drawn now, made again if it changed.
    const EngravedScore& score();
    double staffspace() const { return space_; }
    // Where a character's event is drawn in the viewport, or an empty rectangle.
    QRect characterrect(std::size_t character);
    int highlighted() const { return highlighted_; }
    std::size_t caret() const { return caret_; }
    // The score's flow across the view's width, made again if the score or the width changed.
    const ScoreFlow& flow();

    // The bar and the note or rest the keys have reached (Up and Down by bar, Left and Right
    // by note, Home and End; Enter puts the caret at its character; F6 and Escape go back to
    // the text), for a screen reader.
    std::size_t currentbar() const { return currentbar_; }
    std::size_t currentevent() const { return currentevent_; }
    bool onevent() const { return onevent_; }
    // Where a bar or an event is drawn in the viewport.
    QRect barrect(std::size_t bar);
    QRect eventrect(EventAt event);
signals:
    // A note or rest was clicked: the character that plays it.
    void clicked(std::size_t character);
    // The window was closed.
    void closed();
    // F6 or Escape: the keys go back to the text.
    void leave();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    ScoreInk ink() const;
    void reachable(const QRectF& rect);
    // Moves the keys' place and tells a screen reader of the bar or the note now there.
    void reach(std::size_t bar, std::size_t event, bool onevent);
    QPoint scrolled() const;

    const Tuning& tuning_;
    std::function<std::u16string()> text_;
    std::function<Mode()> scale_;
    std::function<int()> tempo_;
    int temposhown_ = 0;
    bool stale_ = true;
    EngravedScore score_;
    std::optional<ScoreFlow> flow_;
    double space_ = 7;
    int highlighted_ = -1;
    std::size_t caret_ = 0;
    std::size_t currentbar_ = 0, currentevent_ = 0;
    bool onevent_ = false;
};
