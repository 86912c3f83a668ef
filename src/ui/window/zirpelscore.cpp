// The window's Score: View ▸ Score shows the text as music beside the window, following the
// text, the caret, the mode and Go!; a click on a note puts the caret at its letter.
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>

#include "ui/score/scoreview.h"
#include "ui/window/onscreen.h"
#include "ui/window/zirpel.h"

void Zirpel::showscore(bool shown) {
    if (!shown) {
        if (score_) {
            savescoreplace();
            score_->hide();
        }
        return;
    }
    // Remembered from the last run: shown once the window is up, not before it.
    if (!isVisible()) {
        QTimer::singleShot(0, this, [this] {
            if (view_->scoreshown() && isVisible()) showscore(true);
        });
        return;
    }
    if (!score_) {
        score_ = new ScoreView(
            piece_.tuning(), [this] { return textbox_.text(); }, [this] { return piece_.scale(); },
            [this] { return piece_.performer().tempo(); }, this);
        score_->setzoom(view_->zoom());
        connect(view_, &ViewMenu::zoomed, score_, &ScoreView::setzoom);
        connect(score_, &ScoreView::clicked, this, &Zirpel::putcaret);
        connect(score_, &ScoreView::leave, this, [this] {
            activateWindow();
            Text1->setFocus();
        });
        connect(score_, &ScoreView::closed, this, [this] {
            if (closing_) return;
            savescoreplace();
            view_->setscoreshown(false);
        });
        connect(Text1, &QPlainTextEdit::cursorPositionChanged, score_, [this] { showcaretinscore(); });
        // Beside the window, where a window system lets a program place its windows.
        const QByteArray place = settings_ ? settings_->value(scoregeometrykey).toByteArray() : QByteArray();
        if (place.isEmpty() || !score_->restoreGeometry(place))
            score_->move(frameGeometry().bottomLeft() + QPoint(0, 8));
        keeponscreen(*score_);
    }
    score_->changed();
    showcaretinscore();
    score_->sethighlight(playingcharacter());
    score_->show();
}

void Zirpel::gotoscore() {
    if (!score_ || !score_->isVisible()) {
        view_->setscoreshown(true);
        showscore(true);
    }
    if (!score_) return;
    score_->activateWindow();
    score_->raise();
    score_->setFocus();
}

void Zirpel::savescoreplace() {
    if (settings_ && score_ && score_->isVisible())
        settings_->setValue(scoregeometrykey, score_->saveGeometry());
}

void Zirpel::showcaretinscore() {
    if (!score_ || !score_->isVisible()) return;
    score_->setcaret(TextBoxAdapter::textindex(textbox_.text(), Text1->textCursor().position()));
}

void Zirpel::putcaret(std::size_t character) {
    QTextCursor cursor = Text1->textCursor();
    const int position = TextBoxAdapter::documentposition(textbox_.text(), std::int32_t(character) + 1);
    cursor.setPosition(position >= 0 ? position : Text1->document()->characterCount() - 1);
    Text1->setTextCursor(cursor);
    Text1->ensureCursorVisible();
    // The keys go on to the text.
    activateWindow();
    Text1->setFocus();
}
