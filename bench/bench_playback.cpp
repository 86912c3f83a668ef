// Playback through the whole program and the real audio path: a reference text played with
// Go! into the sound server, recorded from its monitor and compared with the ideal timeline;
// beside it, a peer client playing a plain sine at two latencies on the same server.
// Run with a private sound server (scripts/with-test-services.sh); ZIRPEL_BENCH_REPEAT=N
// plays the reference text N times over (36 make about ten minutes); ZIRPEL_BENCH_VOICE plays
// it in another voice (square, or an instrument of the system's SoundFont as BANK:PROGRAM).
// Onsets and holes are also measured against the program's own render of the text in the
// same voice, which holds for instruments whose notes ring on into the next.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "againstrender.h"
#include "benchstats.h"
#include "desktop/qtkeystate.h"
#include "instruments/instrumentbank.h"
#include "peerplayer.h"
#include "perform/offlineplayback.h"
#include "sound/devicetoneservice.h"
#include "support/audioanalysis.h"
#include "support/fakedialogs.h"
#include "support/silences.h"
#include "support/soundcapture.h"
#include "ui/window/zirpel.h"

namespace {
// About 200 characters: letters, capitals, spaces, digits and line breaks, with no two
// neighbouring notes of the same pitch so that every onset can be seen.
const QString referencetext = QStringLiteral(
    "Zirp zirp qwerty 123 poiu\r\n"
    "Adsf ghjkl, ZXCV bnm! 42 Tequila\r\n"
    "mnbvcxz lkjhgfdsa poiuytrewq 7 9 8\r\n"
    "QaWsEd RfTg YhUj IkOl PzXv\r\n"
    "the quick brown fox jumps over a lazy dog 2026\r\n"
    "Zirpel!");

struct Expected {
    double startms, endms;
    int freqhz;
};

// The ideal timeline: 100 ms per sounding character, 50 ms per silent one.
std::vector<Expected> idealnotes(const QString& text, const Tuning& tuning, double* totalms) {
    std::vector<Expected> notes;
    double t = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool upper = c >= u'A' && c <= u'Z';
        const char16_t lower = upper ? c - u'A' + u'a' : c;
        if (lower >= u'a' && lower <= u'z') {
            Tuning pass = tuning;
            if (upper) pass.raisebase();
            notes.push_back({t, t + 100, pass.notefreq(lower)});
            t += 100;
        } else if (lower == u' ') {
            t += 100;
        } else {
            t += 50;
        }
    }
    *totalms = t;
    return notes;
}

// Peak RMS in dBFS above 6 kHz, in 3 ms windows centred on the given times: what a click at
// a note boundary would add, since the tones themselves stay below 2.2 kHz.
double clickdbfs(const Capture& capture, const std::vector<double>& atms) {
    constexpr int taps = 63;
    const double cutoff = 6000.0 / capture.samplerate;
    std::vector<double> h(taps);
    for (int i = 0; i < taps; ++i) {
        const double n = i - (taps - 1) / 2.0;
        const double lowpass =
            n == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * n) / (std::numbers::pi * n);
        const double window = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (taps - 1));
        h[i] = ((n == 0 ? 1.0 : 0.0) - lowpass) * window;
    }
    double worst = 0;
    const int half = capture.samplerate * 3 / 2000;
    for (double ms : atms) {
        const long centre = std::lround(ms * capture.samplerate / 1000.0);
        double sum = 0;
        int count = 0;
        for (long i = centre - half; i <= centre + half; ++i) {
            if (i - taps < 0 || i >= static_cast<long>(capture.samples.size())) continue;
            double y = 0;
            for (int k = 0; k < taps; ++k) y += h[k] * capture.samples[static_cast<std::size_t>(i - k)];
            sum += y * y;
            ++count;
        }
        if (count) worst = std::max(worst, std::sqrt(sum / count));
    }
    return 20 * std::log10(std::max(worst, 1e-12));
}
// The ideal onsets that follow silence: the first note, and every note that does not begin
// where the previous one ends.
std::vector<double> idealfreshonsets(const std::vector<Expected>& notes) {
    std::vector<double> onsets;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i == 0 || notes[i - 1].endms != notes[i].startms) onsets.push_back(notes[i].startms);
    }
    return onsets;
}

// Lines of the sound server's log (debug level, see scripts/test-sound-server.sh) that report
// a stream running dry.
int serverunderruns() {
    QFile log(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse.log"));
    if (!log.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = log.readAll();
    // With ZIRPEL_BENCH_VERBOSE, the lines themselves, and those of a recorder running over.
    if (qEnvironmentVariableIsSet("ZIRPEL_BENCH_VERBOSE")) {
        for (const QByteArray& line : text.split('\n')) {
            if (line.contains("nderrun") || line.contains("verrun"))
                std::printf("  server: %s\n", line.constData());
        }
    }
    return static_cast<int>(text.count("nderrun"));
}

// The instrument service of the program, keeping the bank it hands out: the render to compare
// with plays the very notes the window played.
class KeptBanks final : public InstrumentService {
public:
    explicit KeptBanks(InstrumentService& service) : service_(service) {}
    std::string defaultfont() const override { return service_.defaultfont(); }
    void setlisteners(Loaded loaded, Failed failed) override { service_.setlisteners(loaded, failed); }
    std::shared_ptr<const NoteBank> choose(const std::string& font, const Preset& preset,
                                           const std::vector<std::int32_t>& freqs) override {
        bank = service_.choose(font, preset, freqs);
        return bank;
    }
    void want(const std::vector<std::int32_t>& freqs) override { service_.want(freqs); }
    void load(const std::string& font) override { service_.load(font); }
    void waitidle() override { service_.waitidle(); }
    std::shared_ptr<const NoteBank> bank;

private:
    InstrumentService& service_;
};

void reportholes(const char* who, const Capture& capture, double seconds, int underruns) {
    const std::vector<SilentRun> holes = holesof(capture);
    double longest = 0;
    for (const SilentRun& hole : holes) longest = std::max(longest, hole.endms - hole.startms);
    std::printf(
        "%s: %zu holes in %.0f s = %.1f per minute (longest %.1f ms); %d server underruns = %.1f per "
        "minute\n",
        who, holes.size(), seconds, holes.size() * 60.0 / seconds, longest, underruns,
        underruns * 60.0 / seconds);
    if (qEnvironmentVariableIsSet("ZIRPEL_BENCH_VERBOSE")) {
        for (const SilentRun& hole : holes)
            std::printf("  hole at %.1f ms of the capture: %.1f ms\n", hole.startms,
                        hole.endms - hole.startms);
    }
}

void peer(Peer kind, int latency, double seconds, const QString& folder) {
    const int underrunsbefore = serverunderruns();
    const Capture capture = peerplay(kind, latency, seconds, folder);
    if (capture.samples.empty()) return;
    const int underruns = serverunderruns() - underrunsbefore;
    const QByteArray who = (kind == Peer::PwCat ? QStringLiteral("peer pw-cat --latency %1 samples")
                                                : QStringLiteral("peer paplay --latency-msec=%1"))
                               .arg(latency)
                               .toLatin1();
    reportholes(who.constData(), capture, seconds, underruns);
}
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!SoundCapture::available()) {
        std::fprintf(stderr, "no test sound server (run through scripts/with-test-services.sh)\n");
        return 1;
    }
    const int repeat = std::max(1, qEnvironmentVariableIntValue("ZIRPEL_BENCH_REPEAT"));
    QStringList copies;
    for (int i = 0; i < repeat; ++i) copies << referencetext;
    const QString text = copies.join(QStringLiteral("\r\n"));

    DeviceToneService device;
    QtKeyState keys;
    FakeDialogs dialogs;
    Zirpel window(device, keys, dialogs);
    InstrumentBanks banks(DeviceToneService::requestedrate);
    KeptBanks instruments(banks);
    window.useinstruments(instruments);
    window.show();
    const QString voicename = qEnvironmentVariable("ZIRPEL_BENCH_VOICE", QStringLiteral("sine"));
    Voice voice = Voice::Sine;
    if (voicename == QStringLiteral("square")) {
        voice = Voice::Square;
        window.findChild<QAction*>(QStringLiteral("mnusquare"))->trigger();
    } else if (const std::optional<Preset> preset = parsepresetplace(voicename.toStdString())) {
        voice = Voice::Instrument;
        window.chooseinstrument(*preset);
        banks.waitidle();  // every note of the mode rendered: none plays as a sine
        const std::vector<std::int32_t> wanted =
            tunefrequencies(text.toStdU16String(), tuningof(Mode::Chromatic));
        if (!instruments.bank || !std::all_of(wanted.begin(), wanted.end(),
                                              [&](std::int32_t f) { return instruments.bank->has(f); })) {
            std::fprintf(stderr, "the instrument %s could not be had (%s)\n", qPrintable(voicename),
                         instruments.defaultfont().c_str());
            return 1;
        }
    } else if (voicename != QStringLiteral("sine")) {
        std::fprintf(stderr, "ZIRPEL_BENCH_VOICE: sine, square or BANK:PROGRAM, not %s\n",
                     qPrintable(voicename));
        return 1;
    }
    std::printf("voice: %s\n", qPrintable(voicename));
    double idealms = 0;
    const std::vector<Expected> ideal = idealnotes(text, window.tuning(), &idealms);
    for (std::size_t i = 0; i + 1 < ideal.size(); ++i) {
        if (ideal[i].endms == ideal[i + 1].startms &&
            std::abs(ideal[i].freqhz - ideal[i + 1].freqhz) < ideal[i].freqhz * 0.03) {
            std::fprintf(stderr, "the reference text has two neighbouring notes near %d Hz\n",
                         ideal[i].freqhz);
            return 1;
        }
    }
    std::printf("load average at the start: %.2f\n", loadaverage());
    SoundCapture capture;
    if (!capture.start()) {
        std::fprintf(stderr, "could not record the sound server\n");
        return 1;
    }
    window.textbox().setText(text.toStdU16String());
    QTest::qWait(200);
    const int underrunsbefore = serverunderruns();
    // The stream for tunes is closed: the first note also opens the device.
    window.findChild<QAction*>(QStringLiteral("mnugo"))->trigger();
    QElapsedTimer waited;
    waited.start();
    std::string output;
    while (window.timer1().isEnabled() && waited.elapsed() < idealms + 60000) {
        QTest::qWait(20);
        if (output.empty()) output = device.outputname(DeviceToneService::StreamKind::Tune);
    }
    const int underruns = serverunderruns() - underrunsbefore;
    const Capture recorded = capture.stop();

    const std::vector<HeardNote> notes = notesof(recorded);
    std::vector<HeardNote> heard;
    for (const HeardNote& n : notes) {
        if (n.freqhz > 0) heard.push_back(n);
    }
    if (heard.empty()) {
        std::fprintf(stderr, "nothing heard\n");
        return 1;
    }
    const double measuredms = heard.back().endms - heard.front().startms;
    // Pitch and joins from the notes matched to the ideal ones in order.
    double worstpitch = 0;
    std::vector<double> boundaries;
    std::size_t h = 0;
    for (const Expected& e : ideal) {
        while (h < heard.size() && std::fabs(heard[h].freqhz - e.freqhz) > e.freqhz * 0.01) ++h;
        if (h >= heard.size()) break;
        worstpitch = std::max(worstpitch, std::fabs(heard[h].freqhz - e.freqhz) / e.freqhz);
        boundaries.push_back(heard[h].startms);
        ++h;
    }
    double worstgap = 0;
    for (std::size_t i = 1; i + 1 < notes.size(); ++i) {
        if (notes[i].freqhz != 0 || notes[i - 1].freqhz == 0 || notes[i + 1].freqhz == 0) continue;
        if (notes[i].endms - notes[i].startms < 20)
            worstgap = std::max(worstgap, notes[i].endms - notes[i].startms);
    }
    const std::vector<double> idealonsets = idealfreshonsets(ideal);
    const std::vector<double> onsets = onsetsaftersilence(recorded, shortestrealsilencems);

    std::printf("played through: %s\n", output.empty() ? "nothing" : output.c_str());
    std::printf("Go! of %lld characters, %zu notes, ideal length %.1f s\n",
                static_cast<long long>(text.size()), ideal.size(), idealms / 1000);
    std::printf("playback duration: measured %.1f ms, ideal %.1f ms, ratio %.4f (goal <= 1.01)\n", measuredms,
                idealms, measuredms / idealms);
    // Measured by the silence between notes: for voices whose notes end within their step.
    if (voice != Voice::Instrument) {
        reportholes("the program", recorded, idealms / 1000, underruns);
        if (onsets.size() != idealonsets.size()) {
            std::printf(
                "onsets after silence: %zu heard, %zu in the tune: a hole or a lost note broke the count\n",
                onsets.size(), idealonsets.size());
        } else {
            const OnsetFit fit = fitonsets(onsets, idealonsets);
            std::printf(
                "onsets after silence (%zu, the first note included), off the ideal timeline fitted by its "
                "median "
                "offset: median %.2f ms, p95 %.2f ms, max %.2f ms (goal p95 <= 2, max <= 3)\n",
                onsets.size(), fit.medianms, fit.p95Ms, fit.maxms);
            if (qEnvironmentVariableIsSet("ZIRPEL_BENCH_VERBOSE")) {
                for (std::size_t i = 0; i < onsets.size(); ++i)
                    std::printf("  onset at %.0f ms (ideal): %+.2f ms\n", idealonsets[i],
                                fit.deviationsms[i]);
            }
        }
        std::printf("largest gap where two different notes join: %.2f ms (goal: none over 1 ms)\n", worstgap);
        std::printf("largest pitch error: %.3f %%\n", worstpitch * 100);
        std::printf("click energy above 6 kHz at note onsets and joins: %.1f dBFS (goal below -60 dBFS)\n",
                    clickdbfs(recorded, boundaries));
    }

    // Measured against the render: every note's onset, and silences the render does not have.
    std::vector<float> rendered;
    renderoffline(
        text.toStdU16String(), tuningof(Mode::Chromatic), voice, recorded.samplerate,
        [&](const float* samples, std::size_t count) {
            rendered.insert(rendered.end(), samples, samples + count);
            return true;
        },
        instruments.bank.get());
    std::vector<double> allonsets;
    for (const Expected& e : ideal) allonsets.push_back(e.startms);
    const RenderMatch match = matchonsets(recorded, rendered, allonsets);
    const std::vector<SilentRun> dropped = holesagainst(recorded, rendered, allonsets, match);
    const OnsetFit fit = fitonsets(match.foundms, allonsets);
    if (match.foundms.size() != allonsets.size()) {
        std::printf("against the render: %zu of %zu onsets found\n", match.foundms.size(), allonsets.size());
    } else {
        std::printf(
            "against the render: all %zu onsets, off the timeline fitted by their median offset: median %.2f "
            "ms, p95 %.2f ms, max %.2f ms (goal within 2); worst match %.4f (1: the same samples)\n",
            allonsets.size(), fit.medianms, fit.p95Ms, fit.maxms, match.worstcorrelation);
    }
    double longestdropped = 0;
    for (const SilentRun& hole : dropped)
        longestdropped = std::max(longestdropped, hole.endms - hole.startms);
    std::printf(
        "against the render: %zu silences where the render sounds in %.0f s (longest %.1f ms); %d server "
        "underruns\n",
        dropped.size(), idealms / 1000, longestdropped, underruns);
    if (qEnvironmentVariableIsSet("ZIRPEL_BENCH_VERBOSE")) {
        for (const SilentRun& hole : dropped)
            std::printf("  silence at %.1f ms of the capture (%.1f ms of the tune): %.1f ms\n", hole.startms,
                        hole.startms - fit.offsetms, hole.endms - hole.startms);
        for (std::size_t i = 0; i < fit.deviationsms.size(); ++i)
            if (std::fabs(fit.deviationsms[i]) > 1.0)
                std::printf("  onset at %.0f ms (ideal): %+.2f ms\n", allonsets[i], fit.deviationsms[i]);
    }
    std::fflush(stdout);

    if (qEnvironmentVariable("ZIRPEL_BENCH_PEERS") == QStringLiteral("0")) return 0;
    QTemporaryDir folder;
    const double peerseconds = std::min(idealms / 1000, 60.0);
    for (int latencyms : {5, 20}) peer(Peer::Paplay, latencyms, peerseconds, folder.path());
    // Where a PipeWire daemon runs, its own client at the program's quantum there (256).
    const QString runtime =
        qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (QFileInfo(runtime + QStringLiteral("/pipewire-0")).exists())
        peer(Peer::PwCat, 256, peerseconds, folder.path());
    return 0;
}
