// Holes inside typed notes: letters typed one at a time into the program's real window, and a
// two-key chord held for a while, recorded at the sound server's null sink; a hole is a run of
// digital zeros of 1 ms or more with sound on both sides, inside what should be one note. With
// ZIRPEL_BENCH_BUSY=N, N busy loops run beside it. A peer (paplay of a plain sine at 5 and 20 ms
// of latency) plays on the same server in the same run. Run with a private display and sound
// server (scripts/with-test-services.sh).
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "benchstats.h"
#include "peerplayer.h"
#include "support/realapp.h"
#include "support/silences.h"
#include "support/soundcapture.h"

namespace {
// Holes of 1 ms or more inside sound; the silences between typed notes are far longer than 40 ms.
void report(const char* what, const Capture& capture, int notes) {
    const std::vector<SilentRun> holes = holesof(capture);
    int inside = 0;
    double longest = 0;
    const std::vector<HeardNote> heard = notesof(capture);
    for (const SilentRun& hole : holes) {
        if (hole.endms - hole.startms < 1.0) continue;
        ++inside;
        longest = std::max(longest, hole.endms - hole.startms);
        if (!qEnvironmentVariableIsSet("ZIRPEL_BENCH_VERBOSE")) continue;
        // Where in its note it fell: the note heard just before it.
        const HeardNote* before = nullptr;
        for (const HeardNote& n : heard) {
            if (n.freqhz > 0 && n.startms <= hole.startms) before = &n;
        }
        std::printf("  hole of %.1f ms at %.1f ms, %.1f ms after the start of the note before it\n",
                    hole.endms - hole.startms, hole.startms, before ? hole.startms - before->startms : -1.0);
    }
    std::printf("%s: %d holes of 1 ms or more (longest %.1f ms)%s\n", what, inside, longest,
                notes > 0 ? qPrintable(QStringLiteral(" in %1 notes").arg(notes)) : "");
}

// Dips in a held chord: a join the audio did not wait for is released and attacked again, a
// dip in level that need not reach zero. The level is the sound's envelope, each 1 ms: a
// crossfade from one pitch to the other keeps it, at whatever phase the join comes. A dip is a
// run of milliseconds below half the median level, between the chord's attack and its release.
void reportdips(const Capture& capture) {
    const std::vector<double> levels = envelopems(capture);
    const auto first = std::find_if(levels.begin(), levels.end(), [](double l) { return l > 0.01; });
    const auto last = std::find_if(levels.rbegin(), levels.rend(), [](double l) { return l > 0.01; }).base();
    if (first >= last) return;
    const std::vector<double> sounding(first, last);
    std::vector<double> sorted = sounding;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double half = sorted[sorted.size() / 2] / 2;
    // The attack and the release are below half for their first and last milliseconds.
    const auto attacked =
        std::find_if(sounding.begin(), sounding.end(), [half](double l) { return l >= half; });
    const auto released =
        std::find_if(sounding.rbegin(), sounding.rend(), [half](double l) { return l >= half; }).base();
    int dips = 0;
    for (auto at = attacked; at < released; ++at)
        if (*at < half && *(at - 1) >= half) ++dips;
    std::printf("  dips below half level in the chord: %d in %zu ms\n", dips, sounding.size());
}

void peer(Peer kind, int latency, int seconds, const QString& folder) {
    const Capture capture = peerplay(kind, latency, seconds, folder);
    const QByteArray who = (kind == Peer::PwCat ? QStringLiteral("peer pw-cat --latency %1 samples, %2 s")
                                                : QStringLiteral("peer paplay --latency-msec=%1, %2 s"))
                               .arg(latency)
                               .arg(seconds)
                               .toLatin1();
    if (!capture.samples.empty()) report(who.constData(), capture, 0);
}
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (!RealApp::available() || !SoundCapture::available()) return needsservices();
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < qEnvironmentVariableIntValue("ZIRPEL_BENCH_BUSY"); ++i) {
        busy.emplace_back([&stop] {
            unsigned long spin = 0;
            while (!stop.load(std::memory_order_relaxed)) spin = spin * 33 + 1;
            std::printf("%s", spin == 42 ? " " : "");  // keeps the loop
        });
    }
    if (!busy.empty()) QThread::sleep(5);  // let the load average rise
    std::printf("busy loops: %zu, load average %.2f\n", busy.size(), loadaverage());

    const int letters = std::max(1, qEnvironmentVariableIntValue("ZIRPEL_BENCH_LETTERS"));
    {
        RealApp program;
        if (!program.start()) {
            std::fprintf(stderr, "the program showed no window\n");
            return 1;
        }
        SoundCapture capture;
        capture.start();
        // One xdotool for all, so that the letters come 150 ms apart.
        QStringList keys;
        for (int i = 0; i < letters; ++i)
            keys << QStringLiteral("key") << QString(QChar(u"qwertyuiopasdfghjklzxcvbnm"[i % 26]))
                 << QStringLiteral("sleep") << QStringLiteral("0.15");
        RealApp::run(QStringLiteral("xdotool"), keys, letters * 1000);
        QThread::msleep(300);
        const Capture typed = capture.stop();
        int notes = 0;
        std::vector<double> lengths;
        for (const HeardNote& n : notesof(typed)) {
            if (n.freqhz <= 0) continue;
            ++notes;
            lengths.push_back(n.endms - n.startms);
        }
        std::sort(lengths.begin(), lengths.end());
        if (!lengths.empty())
            std::printf("typed notes last %.1f ms (shortest), %.1f (median), %.1f (longest)\n",
                        lengths.front(), lengths[lengths.size() / 2], lengths.back());
        report(qPrintable(QStringLiteral("%1 letters typed 150 ms apart").arg(letters)), typed, notes);
    }
    const int chordseconds = qEnvironmentVariableIntValue("ZIRPEL_BENCH_CHORD_SECONDS");
    if (chordseconds > 0) {
        RealApp program;
        program.start();
        SoundCapture capture;
        capture.start();
        RealApp::autorepeat(true);
        program.keydown(QStringLiteral("q"));
        program.keydown(QStringLiteral("p"));
        QThread::sleep(static_cast<unsigned long>(chordseconds));
        program.keyup(QStringLiteral("p"));
        program.keyup(QStringLiteral("q"));
        RealApp::autorepeat(false);
        QThread::msleep(300);
        const Capture chord = capture.stop();
        report(qPrintable(QStringLiteral("q and p held together for %1 s").arg(chordseconds)), chord, 0);
        reportdips(chord);
    }
    QTemporaryDir folder;
    for (int latencyms : {5, 20}) peer(Peer::Paplay, latencyms, 30, folder.path());
    // Where a PipeWire daemon runs, its own client at the program's quantum there (256).
    const QString runtime =
        qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (QFileInfo(runtime + QStringLiteral("/pipewire-0")).exists())
        peer(Peer::PwCat, 256, 30, folder.path());
    std::printf("load average at the end: %.2f\n", loadaverage());
    stop = true;
    for (std::thread& t : busy) t.join();
    return 0;
}
