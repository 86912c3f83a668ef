// Key to sound through the whole program: a key event sent to its real window with XTest and,
// at the same moment, a click written into a minimal-latency stream of the same sound server.
// In the recording of the sink, the note begins some time after the click; that offset plus
// the click's own latency is the program's figure. Run with a private display and sound server
// (scripts/with-test-services.sh).
//
// ZIRPEL_BENCH_MIDI=out: the program also sends its notes to a MIDI client of the benchmark's
// own on the JACK server (--midi-out), and each note-on is set against the note's first
// sample. ZIRPEL_BENCH_MIDI=in: the notes are sent to the program's MIDI input instead of
// typed, and the figures are MIDI note to first sample. ZIRPEL_BENCH_VOICE plays them in
// another voice (see RealApp), an instrument as BANK:PROGRAM.
#include <pulse/simple.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "benchstats.h"
#include "clickstream.h"
#include "referenceclick.h"
#include "support/jackmidiclient.h"
#include "support/realapp.h"
#include "support/soundcapture.h"

// Xlib's macros (Bool, Status, None) clash with Qt's names: it comes after every Qt header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int rate = 48000;
constexpr int clickframes = referenceclick::frames;
constexpr auto idleclose = std::chrono::seconds(4);  // longer than the program's idle close

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const char* sink = std::getenv("ZIRPEL_TEST_SINK");
    Display* display = sink && RealApp::available() ? XOpenDisplay(nullptr) : nullptr;
    if (!display) return needsservices();
    const QByteArray midi = qgetenv("ZIRPEL_BENCH_MIDI");
    JackMidiClient client;
    if (!midi.isEmpty() && !client.open(QStringLiteral("zirpelbench"))) {
        std::fprintf(stderr, "no JACK server for the MIDI figures\n");
        return 1;
    }
    QStringList arguments;
    if (midi == "out") arguments << QStringLiteral("--midi-out=") + client.inputname();
    if (midi == "in") arguments << QStringLiteral("--midi-in=") + client.outputname();
    // With ZIRPEL_BENCH_SCORE set, the program opens the largest text (32766 characters) and
    // View ▸ Score shows it: every typed key makes the score anew.
    const bool withscore = qEnvironmentVariableIsSet("ZIRPEL_BENCH_SCORE");
    QTemporaryDir scoredir;
    if (withscore) {
        QFile text(scoredir.filePath(QStringLiteral("largest.txt")));
        QByteArray line("qwertyuiop asdfghjkl, ZXCVBNM. Qwerty poiuy lkjhg; mnbvcxz\r\n");
        QByteArray all;
        while (all.size() + line.size() <= 32766) all += line;
        all += QByteArray(32766 - all.size(), 'q');
        if (!text.open(QIODevice::WriteOnly) || text.write(all) != all.size()) return 1;
        text.close();
        arguments << text.fileName();
    }
    RealApp program;
    if (!program.start(QString(), arguments)) {
        std::fprintf(stderr, "the program showed no window\n");
        return 1;
    }
    // With ZIRPEL_BENCH_KEYMAP set, the keyboard map is open and lights every key as it sounds.
    if (qEnvironmentVariableIsSet("ZIRPEL_BENCH_KEYMAP") || withscore) {
        program.keys(withscore ? QStringList{QStringLiteral("alt+w"), QStringLiteral("s")}
                               : QStringList{QStringLiteral("F1")});
        QThread::msleep(500);
        RealApp::run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Zirpel!$"),
                      QStringLiteral("windowfocus"), QStringLiteral("--sync")},
                     5000);
        QThread::msleep(300);
        if (withscore &&
            RealApp::run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Score$")},
                         5000)
                .trimmed()
                .isEmpty()) {
            std::fprintf(stderr, "View > Score showed no window\n");
            return 1;
        }
    }
    const KeyCode q = XKeysymToKeycode(display, XStringToKeysym("q"));

    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = clickframes * sizeof(float);
    attr.prebuf = static_cast<uint32_t>(-1);  // starts as soon as one click is queued
    attr.minreq = static_cast<uint32_t>(-1);
    // The recorder wakes the sink as it starts; the click stream connects after that.
    SoundCapture recorder;
    const bool recording = recorder.start();
    int error = 0;
    // Where PipeWire runs, a native stream running all along clicks instead, placed by
    // PipeWire's own timing (see clickstream.h).
    const std::unique_ptr<ClickStream> native = ClickStream::pipewire();
    pa_simple* click = native ? nullptr
                              : pa_simple_new(nullptr, "zirpel-bench-click", PA_STREAM_PLAYBACK, sink,
                                              "click", &spec, nullptr, &attr, &error);
    if ((!click && !native) || !recording) {
        std::fprintf(stderr, "cannot reach the sound server\n");
        return 1;
    }
    const std::vector<float> clicksamples = referenceclick::samples();

    struct Trial {
        Clock::time_point at;
        double clicklatencyms;
        bool afteridle;
    };
    std::vector<Trial> trials;
    std::mt19937 random(11);
    const bool ringing = qEnvironmentVariable("ZIRPEL_BENCH_VOICE").contains(u':');
    const int opentrials = 20, idletrials = 4;
    for (int i = 0; i < opentrials + idletrials; ++i) {
        const bool afteridle = i >= opentrials;
        // An instrument's note rings on (up to 2 s): the next key waits for silence, so that its
        // first sample is the first after it, but comes before the stream closes for idleness.
        const int apart = ringing ? 2200 + int(random() % 300) : 250 + int(random() % 250);
        QThread::msleep(afteridle ? std::chrono::milliseconds(idleclose).count() : apart);
        if (midi == "in") {
            client.send({0x90, 45, 100});
        } else {
            XTestFakeKeyEvent(display, q, True, CurrentTime);
            XFlush(display);
        }
        double clicklatencyms = 0;  // to the click's last sample
        if (native) {
            clicklatencyms = native->click() + 1.0;
        } else {
            if (pa_simple_write(click, clicksamples.data(), clicksamples.size() * sizeof(float), &error) < 0)
                std::fprintf(stderr, "click not written\n");
            // How long until the click's last sample plays; its first plays one click length sooner.
            clicklatencyms = pa_simple_get_latency(click, &error) / 1000.0;
        }
        trials.push_back({Clock::now(), clicklatencyms, afteridle});
        QThread::msleep(150);
        if (midi == "in") {
            client.send({0x80, 45, 0});
        } else {
            XTestFakeKeyEvent(display, q, False, CurrentTime);
            XFlush(display);
        }
    }
    QThread::msleep(400);
    const Capture capture = recorder.stop();
    if (click) pa_simple_free(click);

    // Each click, then the first sound of the note near it.
    const std::vector<float>& s = capture.samples;
    std::vector<double> open, idle, reference, midiopen, midiidle;
    std::vector<JackMidiClient::Event> noteons;
    double firstKey = std::nan("");  // the program's first key: its stream opens for it
    for (const auto& event : client.received())
        if (event.bytes.size() == 3 && (event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] > 0)
            noteons.push_back(event);
    const std::vector<std::size_t> clicks = referenceclick::find(s, rate);
    for (std::size_t t = 0; t < trials.size() && t < clicks.size(); ++t) {
        const Trial& trial = trials[t];
        const std::size_t clickat = clicks[t];
        std::size_t note = clickat >= rate / 50 ? clickat - rate / 50 : 0;
        while (note < s.size() && (s[note] == 0.0f || (note >= clickat && note < clickat + clickframes)))
            ++note;
        if (note >= s.size() || note > clickat + rate / 5) continue;
        const double ms =
            (static_cast<double>(note) - static_cast<double>(clickat)) * 1000.0 / rate + trial.clicklatencyms;
        (trial.afteridle ? idle : open).push_back(ms);
        if (std::getenv("ZIRPEL_BENCH_ROUNDS"))
            std::printf("key %zu: %.2f ms (click %.2f ms)\n", t, ms, trial.clicklatencyms);
        // The note-on as the benchmark's client got it (within a period, 1.3 ms, of when it
        // was sent), against the first sample of the same note.
        if (midi == "out" && t < noteons.size()) {
            const double midims = std::chrono::duration<double, std::milli>(noteons[t].at - trial.at).count();
            (trial.afteridle ? midiidle : midiopen).push_back(midims - ms);
            if (t == 0) firstKey = midims - ms;
        }
        reference.push_back(trial.clicklatencyms);
    }
    if (open.empty() || idle.empty()) {
        float loudest = 0;
        for (float v : s) loudest = std::max(loudest, std::fabs(v));
        std::fprintf(stderr, "the notes were not heard (%zu, %zu; %zu samples, loudest %.2f)\n", open.size(),
                     idle.size(), s.size(), loudest);
        return 1;
    }
    const double ref = percentile(reference, 0.5);
    std::printf("reference click through %s: median %.2f ms to its last sample\n",
                native ? native->kind() : "a minimal-latency PulseAudio stream", ref);
    const char* what = midi == "in" ? "MIDI note-on" : "key event";
    std::printf(
        "%s to first sample at the sink, device open (%zu keys): median %.2f ms, max %.2f ms "
        "(goal median <= 15, max <= 20)",
        what, open.size(), percentile(open, 0.5), percentile(open, 1.0));
    // A click that plays at once (the sink was already running at a shorter latency) gives no ratio.
    if (ref >= 0.1)
        std::printf("; %.2f x the reference\n", percentile(open, 0.5) / ref);
    else
        std::printf("; the reference played at once, so no ratio\n");
    std::printf("%s to first sample at the sink, after idle (%zu keys): median %.2f ms, max %.2f ms\n", what,
                idle.size(), percentile(idle, 0.5), percentile(idle, 1.0));
    if (midi == "out") {
        if (midiopen.empty() || midiidle.empty() || noteons.size() != trials.size()) {
            std::fprintf(stderr, "%zu note-ons for %zu keys\n", noteons.size(), trials.size());
            return 1;
        }
        auto magnitude = [](std::vector<double> v) {
            for (double& x : v) x = std::fabs(x);
            return v;
        };
        std::printf(
            "MIDI note-on minus first sample, device open: median %+.2f ms, largest %.2f ms; after idle: "
            "median %+.2f ms, largest %.2f ms (goal within 5)\n",
            percentile(midiopen, 0.5), percentile(magnitude(midiopen), 1.0), percentile(midiidle, 0.5),
            percentile(magnitude(midiidle), 1.0));
        std::printf("MIDI note-on minus first sample, the program's first key: %+.2f ms\n", firstKey);
    }
    XCloseDisplay(display);
    return 0;
}
