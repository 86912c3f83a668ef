#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

#include "encoding/midibytes.h"

// midibytes() as Qt's bytes; the track is named `trackname`. An instrument is chosen at its start
// (bank select where its bank is not 0, then program change); without one, none is named.
QByteArray encodemidifile(const std::u16string& text, const Tuning& tuning, const QString& trackname,
                          const std::optional<Preset>& instrument = std::nullopt, int tempopercent = 100);

// Writes an exported file's bytes: in place only when whole (a device or a FIFO as it is);
// "-" is standard output. On failure returns false with the reason.
bool writeexportbytes(const QByteArray& bytes, const QString& path, QString& error);
// Writes the MIDI file so, the reason in `error` on failure.
bool writemidifile(const std::u16string& text, const Tuning& tuning, const QString& path,
                   const QString& trackname, QString& error,
                   const std::optional<Preset>& instrument = std::nullopt, int tempopercent = 100);
