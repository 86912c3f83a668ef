// zirpelrender: plays a text file exactly as Go! would, in a chosen mode, into a WAV file.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <vector>

#include "document/textfile.h"
#include "document/wavfile.h"
#include "perform/offlineplayback.h"
#include "tone/tonesynth.h"

namespace {
constexpr int sampleRate = 48000;

const std::map<QString, Mode>& modenames() {
    static const std::map<QString, Mode> names = {{QStringLiteral("chromatic"), Mode::Chromatic},
                                                  {QStringLiteral("wholetone"), Mode::WholeTone},
                                                  {QStringLiteral("whole-tone"), Mode::WholeTone},
                                                  {QStringLiteral("major"), Mode::Major},
                                                  {QStringLiteral("minor"), Mode::Minor},
                                                  {QStringLiteral("harmonic"), Mode::HarmonicMinor},
                                                  {QStringLiteral("harmonic-minor"), Mode::HarmonicMinor},
                                                  {QStringLiteral("wordbased"), Mode::WordBased},
                                                  {QStringLiteral("word-based"), Mode::WordBased}};
    return names;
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
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a zirpeleditor text file as Go! would, into a WAV file (48 kHz, 16-bit, mono)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The text file to play."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The WAV file to write."), QStringLiteral("file"));
    const QCommandLineOption mode(
        {QStringLiteral("m"), QStringLiteral("mode")},
        QStringLiteral("chromatic (the default), wholetone, major, minor, harmonic or wordbased."),
        QStringLiteral("mode"), QStringLiteral("chromatic"));
    parser.addOption(output);
    parser.addOption(mode);
    parser.process(app);

    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1) return fail(QStringLiteral("name one text file (see --help)"));
    if (!parser.isSet(output)) return fail(QStringLiteral("name the WAV file to write with -o"));
    const auto chosen = modenames().find(parser.value(mode).toLower());
    if (chosen == modenames().end()) {
        return fail(QStringLiteral("unknown mode \"%1\"; the modes are chromatic, wholetone, major, minor, "
                                   "harmonic and wordbased")
                        .arg(parser.value(mode)));
    }

    const ReadResult read = readtextfile(inputs.first());
    if (read.status == ReadStatus::TooLarge) {
        return fail(QStringLiteral("%1 is longer than %2 bytes, the most the program opens")
                        .arg(inputs.first())
                        .arg(maxreadbytes));
    }
    if (read.status != ReadStatus::Ok) return fail(QStringLiteral("cannot read %1").arg(inputs.first()));

    WavWriter wav(parser.value(output), sampleRate);
    if (!wav.isopen())
        return fail(QStringLiteral("cannot write %1: %2").arg(parser.value(output), wav.error()));

    ToneSynth synth(sampleRate);
    TimelineSource source;
    std::vector<float> block;
    bool ok = true;
    auto render = [&](std::int64_t samples) {
        block.resize(static_cast<std::size_t>(samples));
        synth.render(block.data(), static_cast<int>(samples), source, false);
        ok = ok && wav.write(block.data(), block.size());
    };
    playoffline(read.text.toStdU16String(), chosen->second,
                [&](std::int32_t freqHz, std::int32_t durationMs) {
                    source.tone = {freqHz, std::int64_t(durationMs) * sampleRate / 1000, 0, true};
                    source.pending = true;
                    render(source.tone.lengthSamples);
                });
    render(std::int64_t(ToneSynth::rampMs * sampleRate / 1000) + 1);  // the last release
    if (!ok || !wav.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(parser.value(output), wav.error()));
    return 0;
}
