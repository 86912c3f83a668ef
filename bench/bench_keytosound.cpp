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
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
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

// The reference: a 1 ms click written at the moment of a key, through a minimal-latency
// PulseAudio stream or, where PipeWire runs, a native stream running all along (placed by
// PipeWire's own timing, see clickstream.h).
class Clicks {
public:
    explicit Clicks(const char* sink) : native_(ClickStream::pipewire()) {
        if (native_) return;
        pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = clickframes * sizeof(float);
        attr.prebuf = static_cast<uint32_t>(-1);  // starts as soon as one click is queued
        attr.minreq = static_cast<uint32_t>(-1);
        int error = 0;
        simple_ = pa_simple_new(nullptr, "zirpel-bench-click", PA_STREAM_PLAYBACK, sink, "click", &spec,
                                nullptr, &attr, &error);
    }
    ~Clicks() {
        if (simple_) pa_simple_free(simple_);
    }
    bool ready() const { return native_ || simple_; }
    const char* kind() const { return native_ ? native_->kind() : "a minimal-latency PulseAudio stream"; }
    // Clicks now; how long until the click's last sample plays (its first plays one click
    // length sooner).
    double click() {
        if (native_) return native_->click() + 1.0;
        int error = 0;
        if (pa_simple_write(simple_, samples_.data(), samples_.size() * sizeof(float), &error) < 0)
            std::fprintf(stderr, "click not written\n");
        return pa_simple_get_latency(simple_, &error) / 1000.0;
    }

private:
    std::unique_ptr<ClickStream> native_;
    pa_simple* simple_ = nullptr;
    const std::vector<float> samples_ = referenceclick::samples();
};

struct Trial {
    Clock::time_point at;
    double clicklatencyms;
    bool afteridle;
};

// 20 presses 250-500 ms apart (the device open), then 4 each after a silence longer than
// the program's idle close, each with its reference click; `press` presses or lets go.
std::vector<Trial> presses(const std::function<void(bool down)>& press, Clicks& clicks, bool ringing) {
    std::vector<Trial> trials;
    std::mt19937 random(11);
    const int opentrials = 20, idletrials = 4;
    for (int i = 0; i < opentrials + idletrials; ++i) {
        const bool afteridle = i >= opentrials;
        // An instrument's note rings on (up to 2 s): the next key waits for silence, so that its
        // first sample is the first after it, but comes before the stream closes for idleness.
        const int apart = ringing ? 2200 + int(random() % 300) : 250 + int(random() % 250);
        QThread::msleep(afteridle ? std::chrono::milliseconds(idleclose).count() : apart);
        press(true);
        trials.push_back({Clock::now(), clicks.click(), afteridle});
        QThread::msleep(150);
        press(false);
    }
    QThread::msleep(400);
    return trials;
}

// From a press to its note's first sample: the offset of that sample from the click's, plus
// the click's own latency; nothing when no note follows the click.
std::optional<double> keytosound(const std::vector<float>& s, std::size_t clickat, const Trial& trial) {
    std::size_t note = clickat >= rate / 50 ? clickat - rate / 50 : 0;
    while (note < s.size() && (s[note] == 0.0f || (note >= clickat && note < clickat + clickframes))) ++note;
    if (note >= s.size() || note > clickat + rate / 5) return std::nullopt;
    return (static_cast<double>(note) - static_cast<double>(clickat)) * 1000.0 / rate + trial.clicklatencyms;
}

// The underruns the test server logged for each stream (its log at level debug, see
// scripts/test-sound-server.sh), as "name: count" pairs.
QString underruns() {
    QFile log(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse.log"));
    if (!log.open(QIODevice::ReadOnly)) return QStringLiteral("no server log");
    std::map<QString, int> counted;
    const QByteArray marker("underrun of '");
    for (const QByteArray& line : log.readAll().split('\n')) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0) continue;
        const qsizetype from = at + marker.size();
        ++counted[QString::fromUtf8(line.mid(from, line.indexOf('\'', from) - from))];
    }
    QStringList said;
    for (const auto& [name, count] : counted) said << QStringLiteral("%1: %2").arg(name).arg(count);
    return said.isEmpty() ? QStringLiteral("none") : said.join(QStringLiteral(", "));
}

// The same presses for FluidSynth at its lowest clean period (256 samples), driven through
// its shell, on the same server: the peer a tuned synthesiser sets.
void peerfigures(const char* sink) {
    const QString font = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    if (!QFile::exists(font)) {
        std::printf("peer fluidsynth: no %s\n", qPrintable(font));
        return;
    }
    QProcess synth;
    synth.start(QStringLiteral("fluidsynth"),
                {QStringLiteral("-a"), QStringLiteral("pulseaudio"), QStringLiteral("-z"),
                 QStringLiteral("256"), QStringLiteral("-g"), QStringLiteral("0.8"), font});
    if (!synth.waitForStarted(5000)) {
        std::printf("peer fluidsynth: cannot start it\n");
        return;
    }
    QThread::sleep(2);  // the font loaded, the stream running
    SoundCapture recorder;
    Clicks clicks(sink);
    if (!recorder.start() || !clicks.ready()) return;
    const std::vector<Trial> trials = presses(
        [&synth](bool down) {
            synth.write(down ? "noteon 0 57 100\n" : "noteoff 0 57\n");
            synth.waitForBytesWritten(100);
        },
        clicks, true);  // its piano rings on after the key
    const Capture capture = recorder.stop();
    synth.write("quit\n");
    synth.waitForFinished(3000);
    std::vector<double> open, idle;
    const std::vector<std::size_t> clickat = referenceclick::find(capture.samples, rate);
    for (std::size_t t = 0; t < trials.size() && t < clickat.size(); ++t)
        if (const std::optional<double> ms = keytosound(capture.samples, clickat[t], trials[t]))
            (trials[t].afteridle ? idle : open).push_back(*ms);
    if (open.empty() || idle.empty()) {
        std::printf("peer fluidsynth: its notes were not heard\n");
        return;
    }
    std::printf(
        "peer fluidsynth -a pulseaudio -z 256, note-on to first sample: device open median %.2f ms, max %.2f "
        "ms; after idle median %.2f ms, max %.2f ms\n",
        percentile(open, 0.5), percentile(open, 1.0), percentile(idle, 0.5), percentile(idle, 1.0));
}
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
    // With ZIRPEL_BENCH_WEB naming the web edition's page, the keys go to that page in Chromium
    // (a window of its own, its sound to the same server), typed into its melody box.
    const QString web = qEnvironmentVariable("ZIRPEL_BENCH_WEB");
    // With ZIRPEL_BENCH_PRESS=go, each press is Ctrl+G, Go! of the page's one-letter text: the
    // figure is Go! to its first sample (the desktop's is bench_gostop's).
    const bool goes = qEnvironmentVariable("ZIRPEL_BENCH_PRESS") == QStringLiteral("go");
    if (goes && web.isEmpty()) {
        std::fprintf(stderr, "ZIRPEL_BENCH_PRESS=go is for the web edition's page (ZIRPEL_BENCH_WEB)\n");
        return 1;
    }
    if (!web.isEmpty()) {
        qputenv("ZIRPEL_BENCH_PROGRAM", qgetenv("CHROMIUM").isEmpty() ? "chromium" : qgetenv("CHROMIUM"));
        arguments = QStringList{QStringLiteral("--no-first-run"),
                                QStringLiteral("--disable-background-networking"),
                                QStringLiteral("--disable-component-update"),
                                QStringLiteral("--disable-sync"),
                                QStringLiteral("--disable-gpu"),
                                QStringLiteral("--ozone-platform=x11"),
                                QStringLiteral("--autoplay-policy=no-user-gesture-required"),
                                QStringLiteral("--app=") +
                                    QUrl::fromLocalFile(QFileInfo(web).absoluteFilePath()).toString() +
                                    (goes ? QStringLiteral("#text=q") : QString())};
        if (geteuid() == 0)
            arguments << QStringLiteral("--no-sandbox");  // Chromium will not start as root otherwise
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
    if (!web.isEmpty()) QThread::msleep(2000);  // the page loaded and its sound running
    const KeyCode q = XKeysymToKeycode(display, XStringToKeysym("q"));
    const KeyCode g = XKeysymToKeycode(display, XStringToKeysym("g"));
    const KeyCode control = XKeysymToKeycode(display, XStringToKeysym("Control_L"));

    // The recorder wakes the sink as it starts; the click stream connects after that.
    SoundCapture recorder;
    const bool recording = recorder.start();
    Clicks clicks(sink);
    if (!clicks.ready() || !recording) {
        std::fprintf(stderr, "cannot reach the sound server\n");
        return 1;
    }
    const bool ringing = qEnvironmentVariable("ZIRPEL_BENCH_VOICE").contains(u':');
    const std::vector<Trial> trials = presses(
        [&](bool down) {
            if (midi == "in") {
                client.send({std::uint8_t(down ? 0x90 : 0x80), 45, std::uint8_t(down ? 100 : 0)});
            } else {
                if (goes && down) XTestFakeKeyEvent(display, control, True, CurrentTime);
                XTestFakeKeyEvent(display, goes ? g : q, down ? True : False, CurrentTime);
                if (goes && down) XTestFakeKeyEvent(display, control, False, CurrentTime);
                XFlush(display);
            }
        },
        clicks, ringing);
    const Capture capture = recorder.stop();

    // Each click, then the first sound of the note near it.
    const std::vector<float>& s = capture.samples;
    std::vector<double> open, idle, reference, midiopen, midiidle;
    std::vector<JackMidiClient::Event> noteons;
    double firstKey = std::nan("");  // the program's first key: its stream opens for it
    for (const auto& event : client.received())
        if (event.bytes.size() == 3 && (event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] > 0)
            noteons.push_back(event);
    const std::vector<std::size_t> clickat = referenceclick::find(s, rate);
    for (std::size_t t = 0; t < trials.size() && t < clickat.size(); ++t) {
        const Trial& trial = trials[t];
        const std::optional<double> heard = keytosound(s, clickat[t], trial);
        if (!heard) continue;
        const double ms = *heard;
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
    std::printf("reference click through %s: median %.2f ms to its last sample\n", clicks.kind(), ref);
    const char* what = midi == "in" ? "MIDI note-on" : goes ? "Go! (Ctrl+G)" : "key event";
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
    // The peer, where the program plays through PulseAudio, and the server's count of underruns.
    if (qEnvironmentVariableIsSet("ZIRPEL_BENCH_PEER") && !ClickStream::pipewire()) peerfigures(sink);
    std::printf("underruns the server logged, by stream: %s\n", qPrintable(underruns()));
    return 0;
}
