// zirpelrender: plays a text file exactly as Go! would, in a chosen mode, into a sound file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "document/audiofile.h"
#include "document/filename.h"
#include "document/textfile.h"
#include "drawing/scoreprint.h"
#include "export/exportformat.h"
#include "export/midifile.h"
#include "export/tunefile.h"
#include "instruments/instrumentbank.h"
#include "instruments/soundfontsynth.h"
#include "perform/tune.h"
#include "tunepage.h"

namespace {

// The modes by name, in menu order; a name with a dash is also accepted without it.
struct ModeName {
    // The spelling that modelist() prints. It must be lower case, since main() lower-cases what
    // the user typed and findmode() compares exactly.
    const char* name;
    // A second accepted spelling. A mode that has only one repeats its name here, so findmode()
    // can compare both fields without a null check.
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

// Returns a pointer into the constant table, valid for the whole run, or nullptr for an unknown
// name. The comparison is case-sensitive, so the caller lower-cases first: "Whole-Tone" becomes
// "whole-tone" and matches the alias.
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
    // Taking the last name off needs a list that is not empty, which the fixed table ensures. The
    // remaining names are joined by commas and the last one follows "or".
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// A pipe, a FIFO or a character device: read as a stream, to its end.
bool isstream(const QString& path) {
    struct stat status {};
    return ::stat(filenamebytes(path).constData(), &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode));
}

// The output names the input file itself, or another name of it (a link).
bool samefile(const QString& input, const QString& output) {
    std::error_code error;
    return std::filesystem::equivalent(input.toStdString(), output.toStdString(), error) && !error;
}

// Prints to stderr, because stdout may be carrying the sound data, and returns the exit status so
// that callers can write "return fail(...)".
int fail(const QString& message) {
    std::fprintf(stderr, "zirpelrender: %s\n", qPrintable(message));
    return 1;
}

// "piano, harpsichord, ... flute".
QString shortlistkeys() {
    QStringList keys;
    for (const ShortlistEntry& entry : instrumentshortlist)
        keys << QString::fromLatin1(entry.key.data(), qsizetype(entry.key.size()));
    return keys.join(QStringLiteral(", "));
}

// The program's voices, the short list, then every preset of the font as BANK:PROGRAM and its
// name. A font named on the command line that cannot be loaded is an error; without one, the
// instruments are left out with the reason.
int listvoices(const std::string& fontpath, bool named) {
    std::printf("sine\nsquare\n");
    std::string error;
    const std::unique_ptr<SoundFontSynth> synth = SoundFontSynth::open(fontpath, tunefilerate, error);
    if (!synth) {
        if (named) return fail(QString::fromStdString(error));
        std::fprintf(stderr, "zirpelrender: no instruments: %s\n", error.c_str());
        return 0;
    }
    for (const ShortlistEntry& entry : instrumentshortlist) {
        if (const std::optional<Preset> preset = findpreset(synth->presets(), entry.key))
            std::printf("%-12s 0:%-4d %s\n", std::string(entry.key).c_str(), preset->program,
                        preset->name.c_str());
    }
    std::printf("\n%s:\n", fontpath.c_str());
    for (const Preset& preset : synth->presets()) {
        const std::string place = std::to_string(preset.bank) + ":" + std::to_string(preset.program);
        std::printf("%-8s %s\n", place.c_str(), preset.name.c_str());
    }
    return 0;
}

// Whether the command line asks for a PDF score: only then are fonts and a (screenless)
// platform loaded to draw it, so that sound and MIDI files start as fast as ever.
bool askspdf(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]).toLower();
        if (argument.endsWith(QStringLiteral(".pdf")) || argument == QStringLiteral("pdf") ||
            argument.endsWith(QStringLiteral("=pdf")))
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool drawing = askspdf(argc, argv);
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application = drawing ? std::make_unique<QGuiApplication>(argc, argv)
                                                            : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zirpelrender"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZIRPEL_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a zirpeleditor text file as Go! would, into a sound file (48 kHz, mono): WAV, FLAC, "
        "Ogg Vorbis, Opus or MP3, into a Standard MIDI File (.mid), or writes its score as MusicXML "
        "(.musicxml) or PDF (.pdf), by the output's extension."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("text"),
                                 QStringLiteral("The text file to play; - for standard input (or a pipe)."));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The sound or MIDI file to write; - for standard output (WAV "
                       "unless --format says otherwise)."),
        QStringLiteral("file"));
    const QCommandLineOption format({QStringLiteral("f"), QStringLiteral("format")},
                                    QStringLiteral("%1,pdf,html: the format, whatever the output's extension "
                                                   "(html: a page that plays the tune in a browser).")
                                        .arg(exportformatnames().join(u',')),
                                    QStringLiteral("format"));
    const QCommandLineOption mode({QStringLiteral("m"), QStringLiteral("mode")},
                                  QStringLiteral("%1; chromatic is the default.").arg(modelist()),
                                  QStringLiteral("mode"), QStringLiteral("chromatic"));
    const QCommandLineOption voice(
        QStringList{QStringLiteral("voice")},
        QStringLiteral(
            "sine, square, or an instrument of the SoundFont: %1, a preset's name, or BANK:PROGRAM "
            "(see --list-voices); sine is the default.")
            .arg(shortlistkeys()),
        QStringLiteral("voice"), QStringLiteral("sine"));
    const QCommandLineOption soundfont(
        QStringList{QStringLiteral("soundfont")},
        QStringLiteral(
            "The SoundFont (.sf2, .sf3) of the instruments; by default the first of Debian's General "
            "MIDI fonts that is installed."),
        QStringLiteral("file"));
    const QCommandLineOption tempo(
        QStringList{QStringLiteral("tempo")},
        QStringLiteral("The tempo in percent, %1 to %2: at 100 (the default) a letter "
                       "lasts 100 ms.")
            .arg(slowesttempo)
            .arg(fastesttempo),
        QStringLiteral("percent"), QStringLiteral("100"));
    const QCommandLineOption transpose(
        QStringList{QStringLiteral("transpose")},
        QStringLiteral("Semitones every note is moved by, %1 to %2; 0 is the default.")
            .arg(lowesttranspose)
            .arg(highesttranspose),
        QStringLiteral("semitones"), QStringLiteral("0"));
    const QCommandLineOption listvoicesoption(
        QStringList{QStringLiteral("list-voices")},
        QStringLiteral("Lists the voices and the SoundFont's instruments, and ends."));
    parser.addOption(output);
    parser.addOption(voice);
    parser.addOption(soundfont);
    parser.addOption(listvoicesoption);
    parser.addOption(format);
    parser.addOption(mode);
    parser.addOption(tempo);
    parser.addOption(transpose);
    // A file's name keeps its bytes even where they are no text.
    parser.process(commandlinenames(argc, argv));

    const std::string fontpath =
        parser.isSet(soundfont) ? parser.value(soundfont).toStdString() : findsoundfont();
    if (parser.isSet(listvoicesoption)) return listvoices(fontpath, parser.isSet(soundfont));

    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1) return fail(QStringLiteral("name one text file (see --help)"));
    if (!parser.isSet(output)) return fail(QStringLiteral("name the file to write with -o"));
    const ModeName* chosen = findmode(parser.value(mode).toLower());
    if (!chosen) {
        return fail(
            QStringLiteral("unknown mode \"%1\"; the modes are %2").arg(parser.value(mode), modelist()));
    }
    // A whole number from `lowest` to `highest`, or the reason it is not.
    auto wholenumber = [&](const QCommandLineOption& option, const char* what, int lowest, int highest,
                           QString& error) {
        bool isnumber = false;
        const int value = parser.value(option).toInt(&isnumber);
        if (!isnumber || value < lowest || value > highest)
            error = QStringLiteral("the %1 \"%2\" is not a whole number from %3 to %4")
                        .arg(QString::fromLatin1(what), parser.value(option))
                        .arg(lowest)
                        .arg(highest);
        return value;
    };
    QString badnumber;
    const int tempopercent = wholenumber(tempo, "tempo", slowesttempo, fastesttempo, badnumber);
    if (!badnumber.isEmpty()) return fail(badnumber);
    const int semitones = wholenumber(transpose, "transpose", lowesttranspose, highesttranspose, badnumber);
    if (!badnumber.isEmpty()) return fail(badnumber);
    Tuning tuning = tuningof(chosen->mode);
    tuning.transpose = static_cast<std::int16_t>(semitones);
    Sound sound;
    std::unique_ptr<SoundFontSynth> instrument;
    if (const std::optional<Voice> own = voicenamed(parser.value(voice).toLower().toStdString())) {
        sound.voice = *own;
    } else {
        // An instrument: the font is loaded to find it, and plays its notes at the file's rate.
        std::string error;
        instrument = SoundFontSynth::open(fontpath, tunefilerate, error);
        if (!instrument) return fail(QString::fromStdString(error));
        const std::optional<Preset> preset =
            findpreset(instrument->presets(), parser.value(voice).toStdString());
        if (!preset) {
            return fail(
                QStringLiteral("unknown voice \"%1\"; the voices are sine, square and the instruments "
                               "of %2 (see --list-voices)")
                    .arg(parser.value(voice), QString::fromStdString(fontpath)));
        }
        if (!instrument->select(preset->bank, preset->program)) {
            return fail(QStringLiteral("the instrument \"%1\" of %2 sounds nothing")
                            .arg(QString::fromStdString(preset->name), QString::fromStdString(fontpath)));
        }
        sound.voice = Voice::Instrument;
        sound.preset = preset;
        sound.notes = [&instrument](int rate, const std::vector<std::int32_t>& freqs, std::string& why) {
            if (rate != instrument->samplerate()) {
                why = "the instrument plays at another rate";
                return std::shared_ptr<const NoteBank>();
            }
            return rendernotes(*instrument, freqs);
        };
    }
    const QString outputname = parser.value(output);
    const bool tostdout = outputname == QStringLiteral("-");
    if (!tostdout && samefile(inputs.first(), outputname))
        return fail(QStringLiteral("%1 is the text file itself; name another output file").arg(outputname));
    const bool pdf = parser.isSet(format) ? parser.value(format).toLower() == QStringLiteral("pdf")
                                          : !tostdout && isscorepdf(outputname);
    // A page of the web edition that plays the tune, from a file and offline.
    const bool html = parser.isSet(format)
                          ? parser.value(format).toLower() == QStringLiteral("html")
                          : !tostdout && (outputname.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
                                          outputname.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive));
    const std::optional<ExportFormat> chosenformat = pdf || html ? std::optional<ExportFormat>(ExportFormat{})
                                                     : parser.isSet(format)
                                                         ? exportformatnamed(parser.value(format))
                                                     : tostdout ? std::optional<ExportFormat>(ExportFormat{})
                                                                : exportformatofpath(outputname);
    if (!chosenformat) {
        return fail(
            parser.isSet(format)
                ? QStringLiteral("unknown format \"%1\"; the formats are %2")
                      .arg(parser.value(format),
                           (exportformatnames() << QStringLiteral("pdf") << QStringLiteral("html"))
                               .join(QStringLiteral(", ")))
                : QStringLiteral("cannot tell the format of %1 from its extension; name one with --format "
                                 "(%2)")
                      .arg(outputname, exportformatnames().join(QStringLiteral(", "))));
    }

    // "-" is standard input; a pipe or a FIFO (as <(...) gives) is read to its end too.
    const QString input = inputs.first();
    const bool fromstdin = input == QStringLiteral("-");
    ReadResult read;
    if (fromstdin || isstream(input)) {
        QFile stream;
        if (!fromstdin) stream.setFileName(input);
        const bool opened =
            fromstdin ? stream.open(stdin, QIODevice::ReadOnly) : stream.open(QIODevice::ReadOnly);
        if (opened) read = readtextstream(stream);
    } else {
        read = readtextfile(input);
    }
    if (read.status == ReadStatus::TooLarge) {
        return fail(QStringLiteral("%1 is longer than %2 bytes, the most the program opens")
                        .arg(fromstdin ? QStringLiteral("the standard input") : input)
                        .arg(maxreadbytes));
    }
    if (read.status != ReadStatus::Ok)
        return fail(
            QStringLiteral("cannot read %1").arg(fromstdin ? QStringLiteral("the standard input") : input));

    QString error;
    // Played as the window plays the file: the text box holds every line break as CR LF.
    const std::u16string text = astextboxholds(read.text.toStdU16String());
    const QString title = fromstdin ? QStringLiteral("Untitled") : QFileInfo(input).completeBaseName();
    // Word Based keeps the scale before it: a program just started has Chromatic.
    const Mode scale = chosen->mode == Mode::WordBased ? Mode::Chromatic : chosen->mode;
    const Rendition rendition{text, tuning, scale, tempopercent, sound};
    if (html) {
        if (sound.voice == Voice::Instrument)
            return fail(QStringLiteral("the page plays the voices sine and square only"));
        const QString pagepath = webpagepath();
        QFile pagefile(pagepath);
        if (pagepath.isEmpty() || !pagefile.open(QIODevice::ReadOnly))
            return fail(
                QStringLiteral("the web edition's page is not there (make web builds it; ZIRPEL_WEB_PAGE "
                               "names another)"));
        const QByteArray page = tunepage(pagefile.readAll(), rendition, chosen->mode, title);
        if (page.isEmpty()) return fail(QStringLiteral("%1 is not the web edition's page").arg(pagepath));
        if (!writeexportbytes(page, outputname, error))
            return fail(QStringLiteral("cannot write %1: %2").arg(outputname, error));
        return 0;
    }
    if (pdf) {
        const EngravedScore score = engraved(rendition);
        if (tostdout) {
            const QByteArray bytes = scorepdf(score, title);
            if (bytes.isEmpty() ||
                std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) !=
                    std::size_t(bytes.size()) ||
                std::fflush(stdout) != 0)
                return fail(QStringLiteral("cannot write the standard output"));
            return 0;
        }
        if (!writescorepdf(score, title, outputname, error))
            return fail(QStringLiteral("cannot write %1: %2").arg(outputname, error));
        return 0;
    }
    if (!writeexport(rendition, outputname, *chosenformat, title, error))
        return fail(QStringLiteral("cannot write %1: %2").arg(outputname, error));
    return 0;
}
