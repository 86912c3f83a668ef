#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "document/audiofile.h"
#include "perform/rendition.h"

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

// Writes the rendition's text as Go! plays it; a MIDI file's track is named `title` and names
// the instrument, if one is chosen; a score is titled `title`. The file is in place only when
// whole; "-" is standard output. On failure returns false with the reason.
bool writeexport(const Rendition& rendition, const QString& path, ExportFormat format, const QString& title,
                 QString& error);
