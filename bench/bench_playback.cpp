// Playback through the whole program and the real audio path: a reference text played with
// Go! into the sound server, recorded from its monitor and compared with the ideal timeline.
// Run with a private sound server (scripts/with-test-services.sh).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/qtkeystate.h"
#include "platform/sdltoneservice.h"
#include "support/audioanalysis.h"
#include "support/fakedialogs.h"
#include "support/soundcapture.h"
#include "ui/zirpel.h"

namespace {
// About 200 characters: letters, capitals, spaces, digits and line breaks, with no two
// neighbouring notes of the same pitch so that every onset can be seen.
const QString referenceText = QStringLiteral(
    "Zirp zirp qwerty 123 poiu\r\n"
    "Adsf ghjkl, ZXCV bnm! 42 Tequila\r\n"
    "mnbvcxz lkjhgfdsa poiuytrewq 7 9 8\r\n"
    "QaWsEd RfTg YhUj IkOl PzXv\r\n"
    "the quick brown fox jumps over a lazy dog 2026\r\n"
    "Zirpel!");

struct Expected {
    double startMs, endMs;
    int freqHz;
};

// The ideal timeline: 100 ms per sounding character, 50 ms per silent one.
std::vector<Expected> idealnotes(const QString& text, const Tuning& tuning, double* totalMs) {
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
    *totalMs = t;
    return notes;
}

// Peak RMS in dBFS above 6 kHz, in 3 ms windows centred on the given times: what a click at
// a note boundary would add, since the tones themselves stay below 2.2 kHz.
double clickdbfs(const Capture& capture, const std::vector<double>& atMs) {
    constexpr int taps = 63;
    const double cutoff = 6000.0 / capture.sampleRate;
    std::vector<double> h(taps);
    for (int i = 0; i < taps; ++i) {
        const double n = i - (taps - 1) / 2.0;
        const double lowpass =
            n == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * n) / (std::numbers::pi * n);
        const double window = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (taps - 1));
        h[i] = ((n == 0 ? 1.0 : 0.0) - lowpass) * window;
    }
    double worst = 0;
    const int half = capture.sampleRate * 3 / 2000;
    for (double ms : atMs) {
        const long centre = std::lround(ms * capture.sampleRate / 1000.0);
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
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!SoundCapture::available()) {
        std::fprintf(stderr, "no test sound server (run through scripts/with-test-services.sh)\n");
        return 1;
    }
    SdlToneService device;
    // Notes when each tone was asked for, to tell a late call from late sound.
    struct TimedTones : ToneService {
        SdlToneService& device;
        std::vector<std::pair<std::chrono::steady_clock::time_point, int>> calls;
        explicit TimedTones(SdlToneService& d) : device(d) {}
        void Beep(std::int32_t freqHz, std::int32_t durationMs) override {
            calls.emplace_back(std::chrono::steady_clock::now(), freqHz);
            device.Beep(freqHz, durationMs);
        }
    } tones(device);
    QtKeyState keys;
    FakeDialogs dialogs;
    Zirpel window(tones, keys, dialogs);
    window.show();
    double idealMs = 0;
    const std::vector<Expected> ideal = idealnotes(referenceText, window.tuning(), &idealMs);
    for (std::size_t i = 0; i + 1 < ideal.size(); ++i) {
        if (ideal[i].endMs == ideal[i + 1].startMs &&
            std::abs(ideal[i].freqHz - ideal[i + 1].freqHz) < ideal[i].freqHz * 0.03) {
            std::fprintf(stderr, "the reference text has two neighbouring notes near %d Hz\n",
                         ideal[i].freqHz);
            return 1;
        }
    }
    if (!device.waitforDevice(std::chrono::seconds(5))) {
        std::fprintf(stderr, "no audio device\n");
        return 1;
    }
    SoundCapture capture;
    if (!capture.start()) {
        std::fprintf(stderr, "could not record the sound server\n");
        return 1;
    }
    window.textbox().setText(referenceText.toStdU16String());
    QTest::qWait(200);
    window.findChild<QAction*>(QStringLiteral("mnugo"))->trigger();
    QElapsedTimer waited;
    waited.start();
    while (window.timer1().isEnabled() && waited.elapsed() < 60000) QTest::qWait(20);
    const Capture recorded = capture.stop();

    // How late the program asked for each tone that follows silence, against the 50 ms grid
    // of the first call.
    double worstCallMs = 0;
    if (!tones.calls.empty()) {
        const auto first = tones.calls.front().first;
        for (std::size_t i = 1; i < tones.calls.size(); ++i) {
            const double sinceFirst =
                std::chrono::duration<double, std::milli>(tones.calls[i].first - first).count();
            const double prev =
                std::chrono::duration<double, std::milli>(tones.calls[i - 1].first - first).count();
            if (sinceFirst - prev < 105) continue;  // joined to the previous tone: timed by it
            worstCallMs = std::max(worstCallMs, sinceFirst - std::round(sinceFirst / 50) * 50);
        }
    }

    const std::vector<HeardNote> notes = notesof(recorded);
    std::vector<HeardNote> heard;
    for (const HeardNote& n : notes) {
        if (n.freqHz > 0) heard.push_back(n);
    }
    if (heard.empty()) {
        std::fprintf(stderr, "nothing heard\n");
        return 1;
    }
    // Heard notes are matched to the ideal ones in order, each onset measured from the
    // onset of the previous matched note. A dropout of the virtual machine's audio (silence
    // in place of a few milliseconds of sound) splits or hides a note: such notes are counted
    // and left out of the timing figures.
    const double origin = heard.front().startMs;
    const double measuredMs = heard.back().endMs - origin;
    double worstOnset = 0, worstPitch = 0, worstFreshOnset = 0;
    int matched = 0, fresh = 0;
    std::vector<double> boundaries;
    std::size_t h = 0;
    double lastHeard = origin, lastIdeal = 0;
    for (const Expected& e : ideal) {
        const double expected = lastHeard + (e.startMs - lastIdeal);
        while (h < heard.size() && heard[h].startMs < expected - 40) ++h;
        if (h >= heard.size()) break;
        const HeardNote& n = heard[h];
        if (std::fabs(n.startMs - expected) > 40 || std::fabs(n.freqHz - e.freqHz) > e.freqHz * 0.01)
            continue;
        ++matched;
        worstOnset = std::max(worstOnset, std::fabs(n.startMs - expected));
        // After silence the onset is seen to a sample; where two pitches join, the analysis
        // places the boundary only to about half a period of the lower one.
        const bool afterSilence = &n == &heard.front() || (h > 0 && heard[h - 1].endMs < n.startMs - 1);
        if (afterSilence) {
            ++fresh;
            worstFreshOnset = std::max(worstFreshOnset, std::fabs(n.startMs - expected));
        }
        if (std::getenv("ZIRPEL_BENCH_VERBOSE") && std::fabs(n.startMs - expected) > 2)
            std::fprintf(stderr, "note at %.0f ms (ideal), %d Hz: %+.2f ms\n", e.startMs, e.freqHz,
                         n.startMs - expected);
        worstPitch = std::max(worstPitch, std::fabs(n.freqHz - e.freqHz) / e.freqHz);
        boundaries.push_back(n.startMs);
        lastHeard = n.startMs;
        lastIdeal = e.startMs;
        ++h;
    }
    // Silences inside runs of notes that should join, shorter than a dropout looks.
    double worstGap = 0;
    int dropouts = 0;
    for (std::size_t i = 1; i + 1 < notes.size(); ++i) {
        if (notes[i].freqHz != 0 || notes[i - 1].freqHz == 0 || notes[i + 1].freqHz == 0) continue;
        const double length = notes[i].endMs - notes[i].startMs;
        if (length < 20) {
            // A real rest lasts 50 ms or more; shorter silences are joins that came apart,
            // or the machine dropping audio.
            if (std::fabs(notes[i + 1].freqHz - notes[i - 1].freqHz) < 1)
                ++dropouts;
            else
                worstGap = std::max(worstGap, length);
        }
    }
    std::printf("reference text: %lld characters, %zu notes, ideal length %.0f ms\n",
                static_cast<long long>(referenceText.size()), ideal.size(), idealMs);
    std::printf("playback duration: measured %.1f ms, ideal %.1f ms, ratio %.4f (goal <= 1.01)\n", measuredMs,
                idealMs, measuredMs / idealMs);
    std::printf(
        "largest onset deviation from its place after the previous note: %.2f ms over %d of %zu notes, "
        "%.2f ms over the %d notes that follow silence (goal <= 2 ms)\n",
        worstOnset, matched, ideal.size(), worstFreshOnset, fresh);
    std::printf("largest gap where two different notes join: %.2f ms (goal: none over 1 ms)\n", worstGap);
    std::printf("notes split by a dropout of the machine's audio: %d\n", dropouts);
    std::printf("largest pitch error: %.3f %%\n", worstPitch * 100);
    std::printf("latest call for a tone after silence, against the 50 ms grid: %.2f ms\n", worstCallMs);
    std::printf("click energy above 6 kHz at note onsets and joins: %.1f dBFS (goal below -60 dBFS)\n",
                clickdbfs(recorded, boundaries));
    return 0;
}
