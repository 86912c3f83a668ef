// zirpelrender: plays a text file exactly as Go! would, in a chosen mode, into a WAV file.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "document/textfile.h"
#include "document/wavfile.h"
#include "perform/offlineplayback.h"
#include "tone/tonesynth.h"

namespace {
constexpr int sampleRate = 48000;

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

// Feeds the offline timeline to the synthesiser one tone at a time, all joined end to end.
class TimelineSource : public SynthToneSource {
public:
    SynthTone tone;
    bool pending = false;
    const SynthTone* peek() override { return pending ? &tone : nullptr; }
    void pop() override { pending = false; }
};
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zirpelrender"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZIRPEL_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a zirpeleditor text file as Go! would, into a WAV file (48 kHz, 16-bit, mono)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The text file to play."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The WAV file to write; - for standard output."),
                                    QStringLiteral("file"));
    const QCommandLineOption mode({QStringLiteral("m"), QStringLiteral("mode")},
                                  QStringLiteral("%1; chromatic is the default.").arg(modelist()),
                                  QStringLiteral("mode"), QStringLiteral("chromatic"));
    parser.addOption(output);
    parser.addOption(mode);
    parser.process(app);

    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1) return fail(QStringLiteral("name one text file (see --help)"));
    if (!parser.isSet(output)) return fail(QStringLiteral("name the WAV file to write with -o"));
    const ModeName* chosen = findmode(parser.value(mode).toLower());
    if (!chosen) {
        return fail(
            QStringLiteral("unknown mode \"%1\"; the modes are %2").arg(parser.value(mode), modelist()));
    }
    const QString outputName = parser.value(output);
    const bool toStdout = outputName == QStringLiteral("-");
    if (!toStdout && sameFile(inputs.first(), outputName))
        return fail(QStringLiteral("%1 is the text file itself; name another output file").arg(outputName));

    const ReadResult read = readtextfile(inputs.first());
    if (read.status == ReadStatus::TooLarge) {
        return fail(QStringLiteral("%1 is longer than %2 bytes, the most the program opens")
                        .arg(inputs.first())
                        .arg(maxreadbytes));
    }
    if (read.status != ReadStatus::Ok) return fail(QStringLiteral("cannot read %1").arg(inputs.first()));

    const std::u16string text = read.text.toStdU16String();
    const std::int64_t releaseSamples = std::int64_t(ToneSynth::rampMs * sampleRate / 1000) + 1;
    std::unique_ptr<WavWriter> writer;
    if (toStdout) {
        // A stream cannot be rewound to fill in its length: the timeline is measured first.
        std::uint64_t total = releaseSamples;
        playoffline(text, chosen->mode, [&](std::int32_t, std::int32_t durationMs) {
            total += std::uint64_t(durationMs) * sampleRate / 1000;
        });
        writer = WavWriter::tostdout(sampleRate, total);
    } else {
        writer = std::make_unique<WavWriter>(outputName, sampleRate);
    }
    WavWriter& wav = *writer;
    if (!wav.isopen()) return fail(QStringLiteral("cannot write %1: %2").arg(outputName, wav.error()));

    ToneSynth synth(sampleRate);
    TimelineSource source;
    std::vector<float> block;
    bool ok = true;
    auto render = [&](std::int64_t samples) {
        block.resize(static_cast<std::size_t>(samples));
        synth.render(block.data(), static_cast<int>(samples), source, false);
        ok = ok && wav.write(block.data(), block.size());
    };
    playoffline(text, chosen->mode, [&](std::int32_t freqHz, std::int32_t durationMs) {
        source.tone = {freqHz, std::int64_t(durationMs) * sampleRate / 1000, 0, true};
        source.pending = true;
        render(source.tone.lengthSamples);
    });
    render(releaseSamples);  // the last release
    if (!ok || !wav.commit()) return fail(QStringLiteral("cannot write %1: %2").arg(outputName, wav.error()));
    return 0;
}
