#include "exportformat.h"

#include <QCoreApplication>

#include <QFileInfo>

#include "midifile.h"
#include "tunefile.h"

namespace {
const QString midiname = QStringLiteral("mid");
}

QStringList exportformatnames() { return audioformatnames() << midiname; }

std::optional<ExportFormat> exportformatnamed(const QString& name) {
    if (name.compare(midiname, Qt::CaseInsensitive) == 0 || name.compare(QStringLiteral("midi"), Qt::CaseInsensitive) == 0)
        return ExportFormat{true};
    if (const std::optional<AudioFormat> audio = audioformatnamed(name)) return ExportFormat{false, *audio};
    return std::nullopt;
}

std::optional<ExportFormat> exportformatofpath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(midiname, Qt::CaseInsensitive) == 0 || suffix.compare(QStringLiteral("midi"), Qt::CaseInsensitive) == 0)
        return ExportFormat{true};
    if (const std::optional<AudioFormat> audio = audioformatofpath(path)) return ExportFormat{false, *audio};
    return std::nullopt;
}

QStringList exportformatfilters() { return audioformatfilters() << QCoreApplication::translate("ExportFormat", "MIDI file (*.mid)"); }

bool writeexport(const std::u16string& text, const Tuning& tuning, const Sound& sound, const QString& path, ExportFormat format,
                 const QString& title, QString& error, int tempoPercent) {
    // Sine and Square are the program's own: a MIDI file names no instrument for them.
    if (format.midi) {
        const std::optional<Preset> preset = sound.voice == Voice::Instrument ? sound.preset : std::nullopt;
        return writemidifile(text, tuning, path, title, error, preset, tempoPercent);
    }
    return writetunefile(text, tuning, sound, path, format.audio, error, tempoPercent);
}
