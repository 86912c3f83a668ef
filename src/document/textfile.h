#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <string>

#include "perform/textbreaks.h"

// Plain text files in the system's code page: no header, no byte-order mark, the text
// exactly as the text box holds it. Failures come back as values; nothing is shown here.

inline constexpr qint64 maxreadbytes = 32766;  // the largest file that opens

enum class ReadStatus { Ok, TooLarge, Failed };

// How a file ends its lines. The text box always holds CR LF; a file keeps its own style.
enum class LineBreaks { CrLf, Lf };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    QString text;
    LineBreaks linebreaks = LineBreaks::CrLf;
    QByteArray bytes;           // the file as it was read
    bool looksliketext = true;  // no NUL, no control bytes but the usual layout ones
    QString error;              // why it Failed ("Permission denied", "not a regular file")
};

// Whether bytes look like text: no NUL and no control bytes besides tab, the line and page
// breaks, escape and the DOS end-of-file mark. Random or binary data fails at once.
bool looksliketext(const QByteArray& bytes);

// Reads a regular file of at most maxreadbytes. Anything else (missing, unreadable,
// a folder, a FIFO or a device) fails without blocking.
ReadResult readtextfile(const QString& path);

// Reads a text from an open stream (standard input, a pipe) to its end: at most
// maxreadbytes, or TooLarge once more comes. Blocks while the writer is silent.
ReadResult readtextstream(QIODevice& device);

// The bytes of a file holding `text` (CR LF line breaks), with the given line-break style.
QByteArray encodetextfile(const QString& text, LineBreaks linebreaks);

// Writes all of `bytes`: a short write (a disk filling part way) is tried again for the rest,
// whose failure then says why on the device.
bool writeall(QIODevice& device, const QByteArray& bytes);

// Replaces the file atomically: on any failure the previous file stays as it was, and
// `error` (when given) says why. A file without any write permission is refused, even for a
// user who could override it.
bool writetextfile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
inline bool writetextfile(const QString& path, const QString& text) {
    return writetextfile(path, encodetextfile(text, LineBreaks::CrLf));
}

// LF when the text breaks its lines with LF alone and never with CR LF; else CR LF.
LineBreaks linebreaksof(const QString& text);

// The system code page (UTF-8 on Linux); bytes that are not valid in it are read as
// Windows-1252, the code page of files written on Western Windows systems.
QString decodetext(const QByteArray& bytes);
QByteArray encodetext(const QString& text);
