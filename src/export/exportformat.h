#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "document/audiofile.h"
#include "tone/tuning.h"
#include "tone/sound.h"

// What File ▸ Export… and zirpelrender write a tune into: a sound file, or a Standard MIDI
// File of the same timeline.
struct ExportFormat {
    bool midi = false;
    AudioFormat audio = AudioFormat::Wav;  // when not MIDI
};

// The sound formats' names and "mid".
QStringList exportformatnames();
std::optional<ExportFormat> exportformatnamed(const QString& name);
std::optional<ExportFormat> exportformatofpath(const QString& path);  // by the extension
// File dialog filters: the sound formats', then "MIDI file (*.mid)".
QStringList exportformatfilters();

// Writes `text` as Go! plays it in `tuning` and `sound` at a tempo in percent; a MIDI file's
// track is named `title` and names the instrument, if one is chosen. The file is in place only
// when whole; "-" is standard output. On failure returns false with the reason.
bool writeexport(const std::u16string& text, const Tuning& tuning, const Sound& sound, const QString& path, ExportFormat format,
                 const QString& title, QString& error, int tempoPercent = 100);
