#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "textfile.h"

// A copy of unsaved work, as it is kept on disk between a crash and the next start: the text,
// the file it belongs to, the line-break style that file is written in, the mode it was
// played in, and when the copy was taken.
struct Snapshot {
    QString filename;  // empty for a text never saved
    QString text;      // as the text box holds it (CR LF line breaks)
    LineBreaks linebreaks = LineBreaks::CrLf;
    int mode = 0;     // the Mode menu's item, counted from Chromatic
    int scale = -1;   // Word Based's: the item whose scale it keeps (-1: Chromatic's)
    QDateTime taken;  // UTC, to the second
};

// What was wrong with bytes that should have held a snapshot.
enum class SnapshotProblem { None, Empty, NotOurs, Newer, Truncated, Damaged };

// A readable header of "key value" lines, then the text in UTF-8 (as Save would write it),
// its length and checksum in the header so that a cut or damaged copy is never taken for
// the work.
QByteArray encodesnapshot(const Snapshot& snapshot);
SnapshotProblem decodesnapshot(const QByteArray& bytes, Snapshot& snapshot);

// The problem in words, for the message that says what could not be recovered.
QString describe(SnapshotProblem problem);
