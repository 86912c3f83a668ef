#include "ui/score/scorewords.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("ScoreWords", text); }

QString value(int length) {
    switch (length) {
        case 1: return tr("thirty-second");
        case 2: return tr("sixteenth");
        case 4: return tr("eighth");
        case 8: return tr("quarter");
        case 16: return tr("half");
        default: return tr("whole");
    }
}
}  // namespace

namespace scorewords {
QString event(const ScoreEvent& played, NoteNaming naming) {
    if (played.midinote < 0) {
        if (played.length == scorebarlength) return tr("whole-bar rest");
        return tr("%1 rest").arg(value(played.length));
    }
    QString words =
        tr("%1 %2").arg(QString::fromStdString(spokenname(played.spelling, naming)), value(played.length));
    if (played.tiedto) words = tr("%1, tied").arg(words);
    return words;
}

QString key(const Score& score, NoteNaming naming) {
    if (!score.key.tonal) return tr("no key, 4/4");
    // The tonic as the key spells it.
    const Spelling tonic = spell(60 + score.key.tonic, score.key);
    Spelling named = tonic;
    named.octave = 0;
    std::string name = spokenname(named, naming);
    name.resize(name.size() - 2);  // without " 0"
    return (score.key.minor ? tr("key %1 minor, 4/4") : tr("key %1 major, 4/4"))
        .arg(QString::fromStdString(name));
}

QString bar(const EngravedScore& engraved, std::size_t at, NoteNaming naming) {
    const Score& score = engraved.score;
    QStringList events;
    for (const ScoreEvent& each : score.bars[at]) events << event(each, naming);
    QString words = tr("Bar %1: %2").arg(at + 1).arg(events.join(QStringLiteral(", ")));
    if (at == 0) words += QStringLiteral("; ") + key(score, naming);
    return words;
}
}  // namespace scorewords
