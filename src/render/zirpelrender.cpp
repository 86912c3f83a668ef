// zirpelrender: plays a text file exactly as Go! would, in a chosen mode, into a sound file.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "document/audiofile.h"
#include "document/textfile.h"
#include "export/exportformat.h"

namespace {

// The modes by name, in menu order; a name with a dash is also accepted without it.
struct ModeName {
    const char* name;
    const char* alias;
    Mode mode;
};
constexpr ModeName modenames[] = {
    {"chromatic", "chromatic", Mode::Chromatic},
    {"wholetone", "whole-tone", Mode::WholeTone},
    {"major", "major", Mode::Major},
    {"minor", "minor", Mode::Minor},
    {"harmonic", "harmonic-minor", Mode::HarmonicMinor},
    {"wordbased", "word-based", Mode::WordBased},
};

const ModeName* findmode(const QString& name) {
    for (const ModeName& each : modenames) {
        if (name == QLatin1String(each.name) || name == QLatin1String(each.alias)) return &each;
    }
    return nullptr;
}

// "chromatic, wholetone, ... or wordbased".
QString modelist() {
    QStringList names;
    for (const ModeName& each : modenames) names << QString::fromLatin1(each.name);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The output names the input file itself, or another name of it (a link).
bool sameFile(const QString& input, const QString& output) {
    std::error_code error;
    return std::filesystem::equivalent(input.toStdString(), output.toStdString(), error) && !error;
}

int fail(const QString& message) {
    std::fprintf(stderr, "zirpelrender: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zirpelrender"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZIRPEL_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a zirpeleditor text file as Go! would, into a sound file (48 kHz, mono): WAV, FLAC, "
        "Ogg Vorbis, Opus or MP3, or into a Standard MIDI File (.mid), by the output's extension."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The text file to play."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The sound or MIDI file to write; - for standard output (WAV "
                                                   "unless --format says otherwise)."),
                                    QStringLiteral("file"));
    const QCommandLineOption format(
        {QStringLiteral("f"), QStringLiteral("format")},
        QStringLiteral("%1: the format, whatever the output's extension.").arg(exportformatnames().join(u',')),
        QStringLiteral("format"));
    const QCommandLineOption mode({QStringLiteral("m"), QStringLiteral("mode")},
                                  QStringLiteral("%1; chromatic is the default.").arg(modelist()),
                                  QStringLiteral("mode"), QStringLiteral("chromatic"));
    const QCommandLineOption voice(QStringList{QStringLiteral("voice")},
                                   QStringLiteral("sine or square; sine is the default."), QStringLiteral("voice"),
                                   QStringLiteral("sine"));
    parser.addOption(output);
    parser.addOption(voice);
    parser.addOption(format);
    parser.addOption(mode);
    parser.process(app);

    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1) return fail(QStringLiteral("name one text file (see --help)"));
    if (!parser.isSet(output)) return fail(QStringLiteral("name the file to write with -o"));
    const ModeName* chosen = findmode(parser.value(mode).toLower());
    if (!chosen) {
        return fail(
            QStringLiteral("unknown mode \"%1\"; the modes are %2").arg(parser.value(mode), modelist()));
    }
    const std::optional<Voice> chosenVoice = voicenamed(parser.value(voice).toLower().toStdString());
    if (!chosenVoice)
        return fail(QStringLiteral("unknown voice \"%1\"; the voices are sine, square").arg(parser.value(voice)));
    const QString outputName = parser.value(output);
    const bool toStdout = outputName == QStringLiteral("-");
    if (!toStdout && sameFile(inputs.first(), outputName))
        return fail(QStringLiteral("%1 is the text file itself; name another output file").arg(outputName));
    const std::optional<ExportFormat> chosenFormat = parser.isSet(format) ? exportformatnamed(parser.value(format))
                                                     : toStdout ? std::optional<ExportFormat>(ExportFormat{})
                                                                : exportformatofpath(outputName);
    if (!chosenFormat) {
        return fail(
            parser.isSet(format)
                ? QStringLiteral("unknown format \"%1\"; the formats are %2")
                      .arg(parser.value(format), exportformatnames().join(QStringLiteral(", ")))
                : QStringLiteral("cannot tell the format of %1 from its extension; name one with --format "
                                 "(%2)")
                      .arg(outputName, exportformatnames().join(QStringLiteral(", "))));
    }

    const ReadResult read = readtextfile(inputs.first());
    if (read.status == ReadStatus::TooLarge) {
        return fail(QStringLiteral("%1 is longer than %2 bytes, the most the program opens")
                        .arg(inputs.first())
                        .arg(maxreadbytes));
    }
    if (read.status != ReadStatus::Ok) return fail(QStringLiteral("cannot read %1").arg(inputs.first()));

    QString error;
    if (!writeexport(read.text.toStdU16String(), chosen->mode, *chosenVoice, outputName, *chosenFormat,
                     QFileInfo(inputs.first()).completeBaseName(), error))
        return fail(QStringLiteral("cannot write %1: %2").arg(outputName, error));
    return 0;
}
