// The window's Where Am I: where the caret is, or the note being heard while Go! plays, said
// to a screen reader at once and shown beside the window: the bar and beat, the note in the
// user's note names, its length, and the character's place in the text.
#include <QAccessible>
#include <QPlainTextEdit>

#include "notation/notenames.h"
#include "perform/tune.h"
#include "ui/menus/practicemenu.h"
#include "ui/score/notenaming.h"
#include "ui/window/announcer.h"
#include "ui/window/zirpel.h"

namespace {
bool isbreak(char16_t ch) { return ch == u'\r' || ch == u'\n'; }
}  // namespace

QString Zirpel::whereami() const {
    const std::u16string text = textbox_.text();
    const int playing = playingcharacter();
    const std::size_t at =
        playing >= 0 ? std::size_t(playing) : TextBoxAdapter::textindex(text, Text1->textCursor().position());
    // Thirty-seconds from the start to the character: a letter or a space takes two.
    int time = 0;
    for (std::size_t i = 0; i < std::min(at, text.size()); ++i) time += iswholestep(text[i]) ? 2 : 1;
    const int bar = time / scorebarlength + 1, beat = time % scorebarlength / scorebeatlength + 1;
    // A line break is CR LF in the text: one character of it, counted as the text box shows it.
    std::size_t shown = 0, place = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r') continue;
        if (i < at) ++place;
        ++shown;
    }
    if (at >= text.size())
        return tr("Bar %1, beat %2: the end of the text, after %3 characters.").arg(bar).arg(beat).arg(shown);
    const char16_t ch = text[at];
    QString what;
    if (const int note = scorenoteof(ch, piece_.tuning()); note >= 0) {
        const Score score = scoreof(text.substr(at, 1), piece_.tuning(), piece_.scale());
        const Spelling spelling = score.bars[0][0].spelling;
        what = tr("%1, sixteenth").arg(QString::fromStdString(spokenname(spelling, usernaming())));
    } else if (ch == u' ') {
        what = tr("sixteenth rest");
    } else if (isbreak(ch)) {
        what = tr("line break, thirty-second rest");
    } else {
        what = tr("%1, thirty-second rest").arg(QString(QChar(ch)));
    }
    return tr("Bar %1, beat %2: %3. Character %4 of %5.")
        .arg(bar)
        .arg(beat)
        .arg(what)
        .arg(place + 1)
        .arg(shown);
}

void Zirpel::saywhere() {
    if (!announcer_) announcer_ = new Announcer(*Text1);
    announcer_->say(whereami());
}

void Zirpel::followplaying(int position) {
    // The caret goes to the note being heard: a braille display and a screen reader's review
    // follow it. Only for a screen reader that listens, or when asked for.
    if (position < 0 || !(play_->practice().caretfollows() || QAccessible::isActive())) return;
    QTextCursor cursor = Text1->textCursor();
    cursor.setPosition(position);
    Text1->setTextCursor(cursor);
}
