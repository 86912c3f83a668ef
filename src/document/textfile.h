#pragma once

#include <QByteArray>
#include <QString>

// Plain text files in the system's code page: no header, no byte-order mark, the text
// exactly as the text box holds it. Failures come back as values; nothing is shown here.

inline constexpr qint64 maxreadbytes = 32766;  // the largest file that opens

enum class ReadStatus { Ok, TooLarge, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    QString text;
};

// Reads a regular file of at most maxreadbytes. Anything else (missing, unreadable,
// a folder, a FIFO or a device) fails without blocking.
ReadResult readtextfile(const QString& path);

// Replaces the file atomically: on any failure the previous file stays as it was.
// A file without any write permission is refused, even for a user who could override it.
bool writetextfile(const QString& path, const QString& text);

// The system code page (UTF-8 on Linux); bytes that are not valid in it are read as
// Windows-1252, the code page of files written on Western Windows systems.
QString decodetext(const QByteArray& bytes);
QByteArray encodetext(const QString& text);
