// Tempo, Loop and the metronome through the whole program and the real audio path: the window
// plays into the sound server while the tempo is changed, a passage loops or the metronome
// clicks, and the recording of the sink is held against the program's own render of the same
// changes (every step where the performer placed it), onset by onset. Reports, per scenario,
// how far the onsets lie off the render once its offset is fitted, and the silences the
// render does not have. Run with a private sound server (scripts/with-test-services.sh).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "againstrender.h"
#include "benchstats.h"
#include "desktop/qtkeystate.h"
#include "document/audiofile.h"
#include "perform/offlineplayback.h"
#include "perform/tune.h"
#include "sound/devicetoneservice.h"
#include "support/audioanalysis.h"
#include "support/fakedialogs.h"
#include "support/silences.h"
#include "support/soundcapture.h"
#include "ui/window/zirpel.h"

namespace {
// The device service, keeping the tunes it is given and where each retune takes effect, so
// that the render can be given the very same changes.
class LoggedTones : public ToneService {
public:
    explicit LoggedTones(DeviceToneService& device) : device_(device) {}
    struct Change {
        std::shared_ptr<const Tune> tune, rounds;  // this round as it plays, and the later ones
        std::size_t fromstep;                      // the first step it changes
    };
    std::shared_ptr<const Tune> started;
    std::vector<Change> changes;

    void Beep(std::int32_t freqhz, std::int32_t durationms) override { device_.Beep(freqhz, durationms); }
    Clock::time_point playtune(std::shared_ptr<const Tune> tune) override {
        started = tune;
        changes.clear();
        return device_.playtune(std::move(tune));
    }
    bool tuneplacing() const override { return device_.tuneplacing(); }
    Clock::time_point tuneheardat() const override { return device_.tuneheardat(); }
    void retune(std::shared_ptr<const Tune> tune, std::shared_ptr<const Tune> rounds) override {
        const Tune& before = changes.empty() ? *started : *changes.back().tune;
        std::size_t from = 0;
        while (from < tune->size() && (*tune)[from] == before[from]) ++from;
        changes.push_back({tune, rounds ? rounds : tune, from});
        device_.retune(std::move(tune), std::move(rounds));
    }
    void setloop(bool on) override { device_.setloop(on); }
    void stoptune() override { device_.stoptune(); }
    void settickdue(Clock::time_point due) override { device_.settickdue(due); }
    void setvoice(Voice voice, std::shared_ptr<const NoteBank> bank) override {
        device_.setvoice(voice, bank);
    }

    // The steps as played: the first round as the last change gave it, then `rounds` more of
    // the later rounds it gave.
    Tune played(int rounds) const {
        Tune first = changes.empty() ? *started : *changes.back().tune;
        const Tune later = changes.empty() ? *started : *changes.back().rounds;
        for (int r = 0; r < rounds; ++r) first.insert(first.end(), later.begin(), later.end());
        return first;
    }

private:
    DeviceToneService& device_;
};

struct Scenario {
    const char* name;
    QString text;
    bool loop = false, metronome = false;
    int rounds = 0;                    // more rounds heard than the first, looping
    std::chrono::milliseconds length;  // how long to listen after Go!
    // Tempo changes: at this long after Go!, this percent.
    std::vector<std::pair<std::chrono::milliseconds, int>> tempos;
};

void measure(Zirpel& window, LoggedTones& tones, const Scenario& scenario) {
    window.findChild<QAction*>(QStringLiteral("mnuchromatic"))->trigger();
    window.practice().settempo(100);
    window.practice().setloop(scenario.loop);
    window.practice().setmetronome(scenario.metronome);
    window.textbox().setText(scenario.text.toStdU16String());
    QTest::qWait(300);
    SoundCapture capture;
    if (!capture.start()) {
        std::printf("%s: could not record the sound server\n", scenario.name);
        return;
    }
    QElapsedTimer since;
    window.findChild<QAction*>(QStringLiteral("mnugo"))->trigger();
    since.start();
    for (const auto& [at, percent] : scenario.tempos) {
        while (since.elapsed() < at.count()) QTest::qWait(1);
        window.practice().settempo(percent);
    }
    while (since.elapsed() < scenario.length.count()) QTest::qWait(10);
    window.findChild<QAction*>(QStringLiteral("mnustop"))->trigger();
    QTest::qWait(300);
    const Capture recorded = capture.stop();

    const Tune played = tones.played(scenario.rounds);
    std::vector<float> rendered;
    rendertune(std::make_shared<const Tune>(played), Voice::Sine, recorded.samplerate,
               [&](const float* samples, std::size_t count) {
                   rendered.insert(rendered.end(), samples, samples + count);
                   return true;
               });
    // Every step that begins a note or a click: where the render begins it.
    std::vector<double> onsets, clicks;
    double at = 0;
    for (std::size_t i = 0; i < played.size(); ++i) {
        const ToneStep& step = played[i];
        const bool note = step.freqhz >= lowestaudiblehz && (i == 0 || played[i - 1].freqhz != step.freqhz);
        if (note && at < scenario.length.count() - 100) onsets.push_back(at);
        if (step.beat.count() >= 0 && at < scenario.length.count() - 100) {
            const double click = at + step.beat.count() / 1000.0;
            if (!note || click > at + 0.5) onsets.push_back(click);
            clicks.push_back(click);
        }
        at += step.duration.count() / 1000.0;
    }
    std::sort(onsets.begin(), onsets.end());
    if (const QString folder = qEnvironmentVariable("ZIRPEL_BENCH_DUMP"); !folder.isEmpty()) {
        // The recording and the render as WAV files, to be looked at.
        const QString name = folder + u'/' + QString::number(qHash(QString::fromLatin1(scenario.name)));
        const std::pair<QString, const std::vector<float>*> files[] = {
            {QStringLiteral("-recorded.wav"), &recorded.samples},
            {QStringLiteral("-rendered.wav"), &rendered}};
        for (const auto& [suffix, samples] : files) {
            AudioWriter writer(name + suffix, AudioFormat::Wav, recorded.samplerate);
            writer.write(samples->data(), samples->size());
            writer.commit();
        }
        std::printf("  written to %s-*.wav\n", qPrintable(name));
    }
    const RenderMatch match = matchonsets(recorded, rendered, onsets);
    const std::vector<SilentRun> dropped = holesagainst(recorded, rendered, onsets, match);
    std::printf("%s: %zu changes", scenario.name, tones.changes.size());
    for (const auto& change : tones.changes) std::printf(" (from step %zu)", change.fromstep);
    std::printf("\n");
    if (match.foundms.size() != onsets.size()) {
        std::printf("  %zu of %zu onsets found against the render\n", match.foundms.size(), onsets.size());
        return;
    }
    if (qEnvironmentVariableIsSet("ZIRPEL_BENCH_VERBOSE")) {
        for (std::size_t i = 0; i < onsets.size(); ++i)
            std::printf("  onset at %.1f ms (render) found at %.1f\n", onsets[i], match.foundms[i]);
    }
    const OnsetFit fit = fitonsets(match.foundms, onsets);
    if (qEnvironmentVariableIsSet("ZIRPEL_BENCH_VERBOSE")) {
        for (std::size_t i = 0; i < onsets.size(); ++i)
            std::printf("  onset at %.1f ms (render): %+.2f ms\n", onsets[i], fit.deviationsms[i]);
    }
    std::printf(
        "  %zu onsets (%zu clicks) off the render fitted by their median offset: median %.2f ms, p95 %.2f "
        "ms, max %.2f ms (goal within 2); worst match %.4f\n",
        onsets.size(), clicks.size(), fit.medianms, fit.p95Ms, fit.maxms, match.worstcorrelation);
    double longest = 0;
    for (const SilentRun& hole : dropped) longest = std::max(longest, hole.endms - hole.startms);
    std::printf("  %zu silences where the render sounds (longest %.1f ms)\n", dropped.size(), longest);
}
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!SoundCapture::available()) return needsservices();
    DeviceToneService device;
    LoggedTones tones(device);
    QtKeyState keys;
    FakeDialogs dialogs;
    Zirpel window(tones, keys, dialogs);
    window.show();
    std::printf("load average at the start: %.2f\n", loadaverage());

    // Neighbouring notes differ, so that every onset shows.
    QString letters;
    for (int i = 0; i < 4; ++i) letters += QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
    using namespace std::chrono_literals;
    const Scenario scenarios[] = {
        {"tempo changed three times during Go!",
         letters,
         false,
         false,
         0,
         7000ms,
         {{1000ms, 150}, {2200ms, 70}, {3900ms, 130}}},
        {"tempo nudged five times 40 ms apart (a held Ctrl+])",
         letters,
         false,
         false,
         0,
         4000ms,
         {{1000ms, 105}, {1040ms, 110}, {1080ms, 115}, {1120ms, 120}, {1160ms, 125}}},
        {"a passage looped four times", QStringLiteral("qwe rty.ui"), true, false, 3, 3950ms, {}},
        {"the metronome over rests and notes",
         QStringLiteral("  q   w   e   r   t   y   u   i "),
         false,
         true,
         0,
         3300ms,
         {}},
        {"the metronome while the tempo changes and it loops",
         QStringLiteral("qwer tyui. op"),
         true,
         true,
         2,
         3500ms,
         {{700ms, 160}}},
    };
    // ZIRPEL_BENCH_ONLY=N runs the Nth scenario alone (from 1).
    const int only = qEnvironmentVariableIntValue("ZIRPEL_BENCH_ONLY");
    const int times = std::max(1, qEnvironmentVariableIntValue("ZIRPEL_BENCH_REPEAT"));
    for (int time = 0; time < times; ++time) {
        for (std::size_t i = 0; i < std::size(scenarios); ++i) {
            if (only == 0 || std::size_t(only) == i + 1) measure(window, tones, scenarios[i]);
        }
    }
    return 0;
}
