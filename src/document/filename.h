#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// File names as the system holds them: bytes, which need not be text in its encoding. A
// name is carried as a QString; a byte that is no part of any character is kept in it as
// the lone surrogate U+DC80 + (byte - 0x80), which no text holds, so that the name's bytes
// can be had back exactly.

// The name of these bytes: the system's decoding where they are its text.
QString filenamefrombytes(const QByteArray& bytes);
// The bytes of a name made by filenamefrombytes, or of any text.
QByteArray filenamebytes(const QString& name);
// A program's arguments, each made a name by filenamefrombytes (QCoreApplication::arguments()
// spells a byte that is no text as U+FFFD).
QStringList commandlinenames(int argc, char* argv[]);
// Whether the name holds bytes that are no text (and so cannot be given to Qt by name).
bool holdsrawbytes(const QString& name);

// A name from a file dialog, which shows a byte that is no text as U+FFFD: when no file has
// that very name, the one file of its folder whose name shows the same, if there is exactly
// one; else the name as it is.
QString resolvedname(const QString& name);

// Opens `file` (unnamed) for reading the file of that name, whatever its bytes; a FIFO or a
// device is opened without blocking. On failure `error` says why.
bool openforreading(QFile& file, const QString& name, QString* error = nullptr);
