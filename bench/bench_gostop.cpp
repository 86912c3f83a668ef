// Go! and Stop! through the whole program, as a user meets them: Ctrl+G and Ctrl+T sent to its
// real window as XTest key events and, at the same moment, a click written into a running
// low-latency stream of the same sound server, so that one recording of the sink holds
// both. The window is watched meanwhile for the highlight of the playing note. Reports per
// round: Ctrl+G to the first sample (after idle, with the stream closed, and with it open),
// the highlight against the first sample of its note (the first note, and notes 2 s and more
// in), Ctrl+T to the last sample, the fade's length and the end's peak against the 20 ms
// before it. Run with a private display and sound server (scripts/with-test-services.sh).
// ZIRPEL_BENCH_GO=caret sends Ctrl+Shift+G (Go! from the caret, which stays at the start)
// in place of Ctrl+G.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "benchstats.h"
#include "clickstream.h"
#include "referenceclick.h"
#include "support/realapp.h"
#include "support/soundcapture.h"

// Xlib's macros (Bool, Status, None) clash with Qt's names: it comes after every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int rate = 48000;
constexpr int clickframes = referenceclick::frames;
constexpr int rounds = 6;
constexpr auto idleclose = std::chrono::seconds(4);  // longer than the program's idle close
constexpr auto playfor = std::chrono::milliseconds(2600);

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Where the highlight of the playing note is in the window: the left and top edge of the
// highlight colour's pixels, or -1 when there is none.
struct Mark {
    int x = -1, y = -1;
    bool operator!=(const Mark& o) const { return x != o.x || y != o.y; }
};
Mark findmark(Display* display, Window window, int width, int height) {
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    Mark mark;
    if (!image) return mark;
    for (int y = 0; y < height && mark.x < 0; y += 2) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
            // The palette's highlight: a saturated blue.
            if (b > 150 && r < 110 && g > 90 && g < 190) {
                mark = {x, y};
                break;
            }
        }
    }
    XDestroyImage(image);
    return mark;
}

struct Round {
    bool afteridle = false;
    Clock::time_point go, stop;
    double goclickms = 0, stopclickms = 0;                  // each click's latency to its first sample
    std::vector<std::pair<Clock::time_point, Mark>> marks;  // every change of the highlight
};
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const char* sink = std::getenv("ZIRPEL_TEST_SINK");
    Display* display = sink && RealApp::available() ? XOpenDisplay(nullptr) : nullptr;
    if (!display) return needsservices();
    // A tune of letters only, each a different pitch from its neighbours, long enough to be
    // stopped 2.6 s in: every step is an onset that can be seen.
    QTemporaryDir folder;
    const QString tunepath = folder.path() + QStringLiteral("/tune.txt");
    {
        QFile file(tunepath);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write("qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnm");
    }
    RealApp program;
    if (!program.start(QString(), {tunepath})) {
        std::fprintf(stderr, "the program showed no window\n");
        return 1;
    }
    Window window = Window(program.windowid().toULong());
    // With ZIRPEL_BENCH_SCORE set, View ▸ Score is shown and its window is watched for the
    // highlight instead of the text's.
    if (std::getenv("ZIRPEL_BENCH_SCORE")) {
        program.keys({QStringLiteral("alt+w"), QStringLiteral("s")});
        QThread::msleep(800);
        const QString score =
            RealApp::run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Score$")},
                         5000)
                .trimmed();
        if (score.isEmpty()) {
            std::fprintf(stderr, "View > Score showed no window\n");
            return 1;
        }
        window = Window(score.split(u'\n').first().toULong());
        program.focus();
        std::printf("watching the score's window for the highlight\n");
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const KeyCode control = XKeysymToKeycode(display, XStringToKeysym("Control_L"));
    const KeyCode g = XKeysymToKeycode(display, XStringToKeysym("g"));
    const KeyCode t = XKeysymToKeycode(display, XStringToKeysym("t"));
    const KeyCode shift = XKeysymToKeycode(display, XStringToKeysym("Shift_L"));
    const bool fromcaret =
        std::getenv("ZIRPEL_BENCH_GO") && std::string(std::getenv("ZIRPEL_BENCH_GO")) == "caret";
    std::printf("Go! sent as %s\n", fromcaret ? "Ctrl+Shift+G (from the caret)" : "Ctrl+G");

    SoundCapture recorder;
    const bool recording = recorder.start();
    const std::unique_ptr<ClickStream> click = ClickStream::open(sink);
    if (!click || !recording) {
        std::fprintf(stderr, "cannot reach the sound server\n");
        return 1;
    }
    QThread::msleep(1000);  // the click stream is running
    // Sends a shortcut and writes the click; returns the latency of the click's first sample.
    auto shortcut = [&](KeyCode key, bool shifted) {
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XFlush(display);
        const double latency = click->click();
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
        XFlush(display);
        return latency;
    };

    std::vector<Round> played;
    for (int r = 0; r < rounds; ++r) {
        Round round;
        round.afteridle = r % 2 == 0;
        QThread::msleep(round.afteridle ? std::chrono::milliseconds(idleclose).count() : 700);
        round.go = Clock::now();
        round.goclickms = shortcut(g, fromcaret);
        Mark last = findmark(display, window, attributes.width, attributes.height);
        while (Clock::now() - round.go < playfor) {
            const Mark now = findmark(display, window, attributes.width, attributes.height);
            if (now != last) round.marks.emplace_back(Clock::now(), now);
            last = now;
            QThread::usleep(2000);
        }
        round.stop = Clock::now();
        round.stopclickms = shortcut(t, false);
        played.push_back(round);
    }
    QThread::msleep(500);
    const Capture capture = recorder.stop();
    XCloseDisplay(display);

    // The clicks in order: two per round.
    const std::vector<float>& s = capture.samples;
    const std::vector<std::size_t> clicks = referenceclick::find(s, rate);
    if (clicks.size() != 2 * played.size()) {
        std::fprintf(stderr, "found %zu clicks for %zu rounds\n", clicks.size(), played.size());
        return 1;
    }
    auto quiet = [&](std::size_t i) { return i < s.size() && s[i] == 0.0f; };
    std::vector<double> goidle, goopen, stopms, fadems, endratio, firstmark, latermarks;
    for (std::size_t r = 0; r < played.size(); ++r) {
        const Round& round = played[r];
        const std::size_t goclick = clicks[2 * r], stopclick = clicks[2 * r + 1];
        // The first sample of the tune: the first sound that is not the click.
        std::size_t onset = goclick >= std::size_t(rate / 50) ? goclick - rate / 50 : 0;
        while (onset < stopclick && (quiet(onset) || (onset >= goclick && onset < goclick + clickframes)))
            ++onset;
        const double clickfirstms = round.goclickms;  // the click's first sample
        const double goms = (double(onset) - double(goclick)) * 1000.0 / rate + clickfirstms;
        (round.afteridle ? goidle : goopen).push_back(goms);
        // Steady-clock time of a capture sample, by the Go! click.
        auto heardat = [&](std::size_t sample) {
            return round.go +
                   std::chrono::microseconds(std::llround(
                       (clickfirstms + (double(sample) - double(goclick)) * 1000.0 / rate) * 1000));
        };
        // Highlights: the first mark after Ctrl+G is the first note; each later change that
        // shows a mark belongs to the note it follows that first by (the notes are 100 ms
        // apart); a change for a note already seen is the view scrolling under it.
        int seen = -1;
        Clock::time_point firstshown{};
        for (const auto& [when, mark] : round.marks) {
            if (mark.x < 0) continue;
            if (seen < 0) firstshown = when;
            const int k = int(std::lround(ms(when - firstshown) / 100.0));
            if (k <= seen) continue;
            seen = k;
            const double offset = ms(when - heardat(onset + std::size_t(k) * rate / 10));
            if (k == 0) firstmark.push_back(offset);
            if (k >= 20) latermarks.push_back(offset);
        }
        // The end: the last sample of the program's before 20 ms of silence, from the moment
        // Ctrl+T was pressed (the click's first sample less its latency: an output quicker
        // than the reference stream falls silent before the click is heard), the click aside.
        const std::size_t pressed =
            stopclick - std::min(stopclick, std::size_t(std::max(0.0, round.stopclickms) * rate / 1000));
        const auto programquiet = [&](std::size_t i) {
            return quiet(i) || (i >= stopclick && i < stopclick + clickframes);
        };
        std::size_t end = pressed;
        std::size_t zeros = 0;
        while (end < s.size() && zeros < std::size_t(rate / 50)) {
            zeros = programquiet(end) ? zeros + 1 : 0;
            ++end;
        }
        const std::size_t last = end - zeros - 1;
        stopms.push_back((double(last) - double(pressed)) * 1000.0 / rate);
        // Peak of the last millisecond against the 20 ms before it, and the fade: back from
        // the end to where a 1 ms peak reaches 90 % of the steady level.
        // The Stop! click is left out: an output quicker than the reference stream fades
        // while the click sounds.
        auto peak = [&](std::size_t from, std::size_t to) {
            float p = 0;
            for (std::size_t i = from; i < to; ++i)
                if (!(i >= stopclick && i < stopclick + clickframes)) p = std::max(p, std::fabs(s[i]));
            return p;
        };
        const std::size_t msframes = rate / 1000;
        const float before = peak(last + 1 - 21 * msframes, last + 1 - msframes);
        endratio.push_back(peak(last + 1 - msframes, last + 1) / std::max(before, 1e-6f));
        // The steady level is the voice's own: the peak of the 20 ms before Stop! was asked.
        const float steady = peak(pressed - 20 * msframes, pressed);
        std::size_t fadestart = last;
        while (fadestart > pressed && peak(fadestart - msframes, fadestart) < 0.9f * steady) --fadestart;
        fadems.push_back((double(last) - double(fadestart)) * 1000.0 / rate);
        if (std::getenv("ZIRPEL_BENCH_ROUNDS"))
            std::printf("round %zu%s: stop %.1f ms, fade %.1f ms, steady %.3f, before %.3f\n", r,
                        round.afteridle ? " after idle" : "", stopms.back(), fadems.back(), steady, before);
    }
    auto line = [](const char* what, const std::vector<double>& v, const char* goal) {
        std::printf("%s (%zu): median %.1f ms, min %.1f, max %.1f%s\n", what, v.size(), percentile(v, 0.5),
                    percentile(v, 0.0), percentile(v, 1.0), goal);
    };
    std::printf("reference clicks through %s\n", click->kind());
    line("Ctrl+G -> first sample, after 4 s idle", goidle, " (goal median <= 40, max <= 65)");
    line("Ctrl+G -> first sample, stream open", goopen, " (goal median <= 40, max <= 65)");
    line("highlight of the first note - its first sample", firstmark, " (goal within +-15)");
    line("highlight of notes 2 s and more in - their first sample", latermarks, " (goal within +-15)");
    line("Ctrl+T -> last sample", stopms, " (goal median <= 30, max <= 50)");
    line("fade before silence", fadems, " (goal 5-10 ms)");
    std::printf(
        "peak of the last millisecond / peak of the 20 ms before: median %.2f, max %.2f (goal < 0.40)\n",
        percentile(endratio, 0.5), percentile(endratio, 1.0));
    return 0;
}
