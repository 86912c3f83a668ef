#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "document/audiofile.h"
#include "tone/sound.h"
#include "tone/tuning.h"

// What File ▸ Export… and zirpelrender write a tune into: a sound file, a Standard MIDI File
// of the same timeline, or its score as MusicXML.
struct ExportFormat {
    enum class Kind { Sound, Midi, MusicXml } kind = Kind::Sound;
    AudioFormat audio = AudioFormat::Wav;  // of a sound file
};

// The sound formats' names, "mid" and "musicxml".
QStringList exportformatnames();
std::optional<ExportFormat> exportformatnamed(const QString& name);
std::optional<ExportFormat> exportformatofpath(const QString& path);  // by the extension
// File dialog filters: the sound formats', then MIDI's and MusicXML's.
QStringList exportformatfilters();

// Writes `text` as Go! plays it in `tuning` and `sound` at a tempo in percent; a MIDI file's
// track is named `title` and names the instrument, if one is chosen; a score is titled
// `title` and spelled in the key of `scale`, the mode whose scale `tuning` holds. The file is
// in place only when whole; "-" is standard output. On failure returns false with the reason.
bool writeexport(const std::u16string& text, const Tuning& tuning, const Sound& sound, const QString& path,
                 ExportFormat format, const QString& title, QString& error, int tempoPercent = 100,
                 Mode scale = Mode::Chromatic);
