#include "exportformat.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "midifile.h"
#include "musicxml.h"
#include "tunefile.h"

namespace {
const QString midiname = QStringLiteral("mid");
const QString musicxmlname = QStringLiteral("musicxml");

std::optional<ExportFormat> notsound(const QString& name) {
    if (name.compare(midiname, Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("midi"), Qt::CaseInsensitive) == 0)
        return ExportFormat{ExportFormat::Kind::Midi};
    if (name.compare(musicxmlname, Qt::CaseInsensitive) == 0)
        return ExportFormat{ExportFormat::Kind::MusicXml};
    return std::nullopt;
}
}  // namespace

QStringList exportformatnames() { return audioformatnames() << midiname << musicxmlname; }

std::optional<ExportFormat> exportformatnamed(const QString& name) {
    if (const std::optional<ExportFormat> other = notsound(name)) return other;
    if (const std::optional<AudioFormat> audio = audioformatnamed(name))
        return ExportFormat{ExportFormat::Kind::Sound, *audio};
    return std::nullopt;
}

std::optional<ExportFormat> exportformatofpath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (const std::optional<ExportFormat> other = notsound(suffix)) return other;
    if (const std::optional<AudioFormat> audio = audioformatofpath(path))
        return ExportFormat{ExportFormat::Kind::Sound, *audio};
    return std::nullopt;
}

QStringList exportformatfilters() {
    return audioformatfilters() << QCoreApplication::translate("ExportFormat", "MIDI file (*.mid)")
                                << QCoreApplication::translate("ExportFormat", "MusicXML score (*.musicxml)");
}

bool writeexport(const Rendition& rendition, const QString& path, ExportFormat format, const QString& title,
                 QString& error) {
    const auto& [text, tuning, scale, tempopercent, sound] = rendition;
    if (format.kind == ExportFormat::Kind::MusicXml)
        return writeexportbytes(encodemusicxml(text, tuning, scale, title, tempopercent, musicxmlpart(sound)),
                                path, error);
    // Sine and Square are the program's own: a MIDI file names no instrument for them.
    if (format.kind == ExportFormat::Kind::Midi) {
        const std::optional<Preset> preset = sound.voice == Voice::Instrument ? sound.preset : std::nullopt;
        return writemidifile(text, tuning, path, title, error, preset, tempopercent);
    }
    return writetunefile(text, tuning, sound, path, format.audio, error, tempopercent);
}
