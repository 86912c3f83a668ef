#include <QScopeGuard>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "sound/devicetoneservice.h"
#include "support/audioanalysis.h"
#include "support/required.h"
#include "support/silences.h"
#include "support/soundcapture.h"
#include "tone/tuning.h"

// The real tone service: heard through the private test sound server, and timed without one.
using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;

double msbetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// How late each of a run of calls of durationms each returned against the run's own
// timeline. None may return early (a call ends when its tone ends). A call returns when the
// scheduler wakes it, late by however busy the machine is; that lateness is not carried on
// (the next call joins the previous tone's end), while drift is, and drift never shrinks:
// so the drift of a run is the least lateness among its last calls.
struct RunTiming {
    double earliest = 1e9;  // the least lateness of all calls
    double drift = 1e9;     // the least lateness of the last ten
};
RunTiming timingof(Clock::time_point first, const std::vector<Clock::time_point>& returns,
                   double durationms) {
    RunTiming timing;
    for (std::size_t i = 0; i < returns.size(); ++i) {
        const double late = msbetween(first, returns[i]) - durationms * double(i + 1);
        timing.earliest = std::min(timing.earliest, late);
        if (i + 10 >= returns.size()) timing.drift = std::min(timing.drift, late);
    }
    return timing;
}

// Checks a capture of 110, 117, 123, a rest and 440 Hz, 100 ms each; empty when it passes.
QString checkrun(const std::vector<HeardNote>& notes) {
    const double expected[] = {110, 117, 123, 0, 440};
    if (notes.size() != 5) return QStringLiteral("expected 5 notes and rests: ") + describe(notes);
    const double origin = notes[0].startms;
    for (int i = 0; i < 5; ++i) {
        const HeardNote& n = notes[std::size_t(i)];
        if (std::fabs(n.freqhz - expected[i]) > expected[i] * 0.005)
            return QStringLiteral("wrong pitch in note %1: ").arg(i) + describe(notes);
        // Onsets on the 100 ms grid; a boundary between two pitches is located to about
        // half a period of the lower one.
        if (std::fabs(n.startms - origin - 100.0 * i) > 6.0)
            return QStringLiteral("note %1 off the 100 ms grid: ").arg(i) + describe(notes);
    }
    // Contiguous notes share their boundaries, so any gap would have shown as a rest.
    const double total = notes.back().endms - origin;
    if (std::fabs(total - 500.0) > 20.0) return QStringLiteral("total %1 ms: ").arg(total) + describe(notes);
    return {};
}
}  // namespace

class TestBeep : public QObject {
    Q_OBJECT
private slots:
    // Five tones in a row through each stream and each output, as single tones and as a
    // tune; also when the stream opens late, as on a loaded machine: then the first note
    // starts late and whole, never cut or dropped. Naming a driver for SDL puts SDL's own
    // PulseAudio client in the way (its 256-sample stream for live keys is left out: on a
    // loaded machine it loses audio).
    void heardatthesoundserver_data() {
        QTest::addColumn<bool>("tune");
        QTest::addColumn<int>("startdelayms");
        QTest::addColumn<QByteArray>("sdldriver");
        QTest::addColumn<QString>("output");
        const QByteArray direct;
        const QString pulse = QStringLiteral("PulseAudio");
        QTest::newRow("a tune") << true << 0 << direct << pulse;
        QTest::newRow("a tune, slow start") << true << 150 << direct << pulse;
        QTest::newRow("live keys") << false << 0 << direct << pulse;
        QTest::newRow("live keys, slow start") << false << 150 << direct << pulse;
        const QByteArray sdlpulse("pulseaudio");
        const QString sdl = QStringLiteral("SDL");
        QTest::newRow("SDL, a tune, slow start") << true << 150 << sdlpulse << sdl;
        const QString pipewire = QStringLiteral("PipeWire");
        QTest::newRow("PipeWire, a tune") << true << 0 << direct << pipewire;
        // No slow-start tune on PipeWire: the private daemon here drops audio for any client
        // now and then (pw-cat at the same quantum: 4-8 holes a minute).
        QTest::newRow("PipeWire, live keys") << false << 0 << direct << pipewire;
        QTest::newRow("PipeWire, live keys, slow start") << false << 150 << direct << pipewire;
    }
    void heardatthesoundserver() {
        QFETCH(bool, tune);
        QFETCH(int, startdelayms);
        QFETCH(QByteArray, sdldriver);
        QFETCH(QString, output);
        const auto server = output == QStringLiteral("PipeWire") ? SoundCapture::Server::PipeWire
                                                                 : SoundCapture::Server::Pulse;
        ZIRPEL_REQUIRE(SoundCapture::available(server),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        const bool haddriver = qEnvironmentVariableIsSet("SDL_AUDIODRIVER");
        const QByteArray driverbefore = qgetenv("SDL_AUDIODRIVER");
        const auto setdriver = [](bool set, const QByteArray& value) {
            set ? qputenv("SDL_AUDIODRIVER", value) : qunsetenv("SDL_AUDIODRIVER");
        };
        setdriver(!sdldriver.isEmpty(), sdldriver);
        const auto restoredriver = qScopeGuard([&] { setdriver(haddriver, driverbefore); });
        QString failure;
        {
            DeviceToneService tones;
            const auto kind =
                tune ? DeviceToneService::StreamKind::Tune : DeviceToneService::StreamKind::Live;
            tones.setstartdelay(std::chrono::milliseconds(startdelayms));
            SoundCapture capture(server);
            QVERIFY(capture.start());
            // Without a start delay the device is open before the first tone; with one, the
            // first tone opens it.
            if (startdelayms == 0) QVERIFY(tones.waitfordevice(std::chrono::seconds(5), kind));
            if (tune) {
                const auto first = tones.playtune(std::make_shared<const Tune>(
                    Tune{{110, 100ms}, {117, 100ms}, {123, 100ms}, {20, 100ms}, {440, 100ms}}));
                std::this_thread::sleep_until(first + std::chrono::milliseconds(500 + startdelayms));
            } else {
                for (int freq : {110, 117, 123, 20, 440}) tones.Beep(freq, 100);
            }
            QCOMPARE(QString::fromStdString(tones.outputname(kind)), output);
            failure = checkrun(notesof(capture.stop()));
            if (failure.isEmpty()) return;
        }
        QFAIL(qPrintable(failure));
    }

    // A Go! that comes while the tune stream is being closed for silence opens it again as
    // soon as the close is done.
    // A key whose stream opened late is heard late; the next key, after a silence, is heard
    // the usual delay after its call: the lateness is not passed on, so the two are heard
    // closer together than they were played.
    void akeyafteralateoneisontime_data() {
        QTest::addColumn<SoundCapture::Server>("server");
        QTest::newRow("PulseAudio") << SoundCapture::Server::Pulse;
        QTest::newRow("PipeWire") << SoundCapture::Server::PipeWire;
    }
    void akeyafteralateoneisontime() {
        QFETCH(SoundCapture::Server, server);
        ZIRPEL_REQUIRE(SoundCapture::available(server),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        DeviceToneService tones;
        // A stream opening as long as a PipeWire stream takes to be linked.
        constexpr int latems = 40;
        tones.setstartdelay(std::chrono::milliseconds(latems));
        SoundCapture capture(server);
        QVERIFY(capture.start());
        const Clock::time_point first = Clock::now();
        tones.Beep(440, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Clock::time_point second = Clock::now();
        tones.Beep(660, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<HeardNote> notes = notesof(capture.stop());
        notes.erase(
            std::remove_if(notes.begin(), notes.end(), [](const HeardNote& n) { return n.freqhz == 0; }),
            notes.end());
        QVERIFY2(notes.size() == 2, qPrintable(describe(notes)));
        const double played = msbetween(first, second), heard = notes[1].startms - notes[0].startms;
        QVERIFY2(heard < played - latems / 2,
                 qPrintable(QStringLiteral("played %1 ms apart, heard %2 ms apart").arg(played).arg(heard)));
    }

    // Keys wait behind a short queue at a PulseAudio server; where the machine cannot keep it
    // filled (here its audio thread stalls as a held key's next tone is due) a hole is heard,
    // and the queue grows for the stream's next opening, which comes once it is silent. A
    // clean run leaves it as it is.
    void alivequeuethatlosesaudiogrows() {
        ZIRPEL_REQUIRE(SoundCapture::available(SoundCapture::Server::Pulse),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(SoundCapture::Server::Pulse);
        DeviceToneService tones;
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5)));
        QCOMPARE(tones.livequeue(), std::chrono::microseconds(4000));
        const auto heldkey = [&tones](bool stall) {
            for (int i = 0; i < 4; ++i) {
                // The next render call comes as the tone before is about to run out.
                if (stall && i == 1) tones.stallrender(30ms, DeviceToneService::StreamKind::Live);
                tones.Beep(440, 100);
            }
        };
        heldkey(false);
        std::this_thread::sleep_for(600ms);
        QCOMPARE(tones.livequeue(), std::chrono::microseconds(4000));
        heldkey(true);
        QTRY_COMPARE_WITH_TIMEOUT(tones.livequeue(), std::chrono::microseconds(6000), 3000);
        // Opened again with it, and heard.
        SoundCapture capture;
        QVERIFY(capture.start());
        tones.Beep(660, 100);
        std::vector<HeardNote> notes = notesof(capture.stop());
        QVERIFY2(hasnote(notes, 660), qPrintable(describe(notes)));
        QCOMPARE(tones.outputname(), std::string("PulseAudio"));
        QCOMPARE(tones.livequeue(), std::chrono::microseconds(6000));
    }

    // Streams made ready without a tone close again soon (on PipeWire, paused), so an idle
    // program keeps none running; one that sounds stays open for the usual silence, and a
    // key after the early close is still heard.
    void apreparedstreamclosessoon_data() {
        QTest::addColumn<SoundCapture::Server>("server");
        QTest::newRow("PulseAudio") << SoundCapture::Server::Pulse;
        QTest::newRow("PipeWire") << SoundCapture::Server::PipeWire;
    }
    void apreparedstreamclosessoon() {
        QFETCH(SoundCapture::Server, server);
        ZIRPEL_REQUIRE(SoundCapture::available(server),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        DeviceToneService tones;
        using Kind = DeviceToneService::StreamKind;
        tones.prepare(Kind::Live);
        tones.prepare(Kind::Tune);
        QTRY_VERIFY_WITH_TIMEOUT(tones.isplaying(Kind::Live) && tones.isplaying(Kind::Tune), 10000);
        // Made ready and silent: closed within the hold and a health check, well before 3 s.
        QTRY_VERIFY_WITH_TIMEOUT(!tones.isplaying(Kind::Live) && !tones.isplaying(Kind::Tune), 2000);

        tones.prepare(Kind::Live);
        QTRY_VERIFY_WITH_TIMEOUT(tones.isplaying(Kind::Live), 10000);
        SoundCapture capture(server);
        QVERIFY(capture.start());
        tones.Beep(440, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        QVERIFY(tones.isplaying(Kind::Live));  // a stream that sounded waits out its 3 s
        std::vector<HeardNote> notes = notesof(capture.stop());
        notes.erase(
            std::remove_if(notes.begin(), notes.end(), [](const HeardNote& n) { return n.freqhz == 0; }),
            notes.end());
        QVERIFY2(notes.size() == 1 && std::fabs(notes[0].freqhz - 440) < 3, qPrintable(describe(notes)));
    }

    // A stream closed for silence at a PulseAudio server keeps its connection for the next
    // stream of its kind, so that a key after a silence does not wait for a new one: the
    // server sees one client per kind however often the streams open, and a key on the kept
    // connection is heard.
    void aclosedstreamkeepsitsconnection() {
        ZIRPEL_REQUIRE(SoundCapture::available(SoundCapture::Server::Pulse),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(SoundCapture::Server::Pulse);
        // The program's connections, by the name it gives the server.
        const auto clients = [] {
            QProcess pactl;
            pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("clients")});
            pactl.waitForFinished(5000);
            return int(QString::fromUtf8(pactl.readAllStandardOutput())
                           .count(QStringLiteral("application.name = \"zirpeleditor\"")));
        };
        // The services of the tests before have let their connections go; the server may
        // take a moment to see them gone.
        QTRY_COMPARE_WITH_TIMEOUT(clients(), 0, 5000);
        DeviceToneService tones;
        using Kind = DeviceToneService::StreamKind;
        const auto openandclose = [&tones](Kind kind) {
            tones.prepare(kind);
            QTRY_VERIFY_WITH_TIMEOUT(tones.isplaying(kind), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!tones.isplaying(kind), 2000);
        };
        for (int i = 0; i < 3; ++i) openandclose(Kind::Live);
        QCOMPARE(clients(), 1);
        openandclose(Kind::Tune);
        QCOMPARE(clients(), 2);

        SoundCapture capture;
        QVERIFY(capture.start());
        tones.Beep(440, 100);
        std::vector<HeardNote> notes = notesof(capture.stop());
        QVERIFY2(hasnote(notes, 440), qPrintable(describe(notes)));
        QTRY_VERIFY_WITH_TIMEOUT(!tones.isplaying(Kind::Live), 5000);
        QCOMPARE(clients(), 2);
    }

    // A Go! as the tune stream closes for silence, and one after it closed: each is heard
    // whole, and no later than the close and an opening allow. On PipeWire a closed stream is
    // paused and resumed, which must play as a new one does.
    void atunewhileitsstreamclosesisontime_data() {
        QTest::addColumn<SoundCapture::Server>("server");
        QTest::newRow("PulseAudio") << SoundCapture::Server::Pulse;
        QTest::newRow("PipeWire") << SoundCapture::Server::PipeWire;
    }
    void atunewhileitsstreamclosesisontime() {
        QFETCH(SoundCapture::Server, server);
        ZIRPEL_REQUIRE(SoundCapture::available(server),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        using Kind = DeviceToneService::StreamKind;
        DeviceToneService tones;
        constexpr auto closing = std::chrono::milliseconds(300);
        tones.setclosedelay(closing);
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5), Kind::Tune));
        SoundCapture capture(server);
        QVERIFY(capture.start());
        const auto tune = std::make_shared<const Tune>(Tune{{220, 100ms}});
        // A first tune on a fresh stream; one as its stream closes for silence; one once it
        // has closed. Each is placed, played, and its stream closed before the next.
        for (int round = 0; round < 3; ++round) {
            if (round == 2) std::this_thread::sleep_for(closing + std::chrono::milliseconds(200));
            const Clock::time_point go = Clock::now();
            const Clock::time_point promised = tones.playtune(tune);
            while (tones.tuneplacing() && Clock::now() - go < std::chrono::seconds(3))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QVERIFY2(!tones.tuneplacing(), "the tune was not placed within 3 s");
            // The close's delay, the opening of a stream, and nothing more.
            const double late = msbetween(promised, tones.tuneheardat());
            const double allowed = std::chrono::duration<double, std::milli>(closing).count() + 120;
            QVERIFY2(late < allowed,
                     qPrintable(QStringLiteral("round %1 heard %2 ms late").arg(round).arg(late)));
            std::this_thread::sleep_until(tones.tuneheardat() + std::chrono::milliseconds(150));
            while (tones.isplaying(Kind::Tune) && Clock::now() - go < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QVERIFY2(!tones.isplaying(Kind::Tune), "the tune stream was not closed for silence");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Three tunes of one 100 ms note each, every one heard whole.
        const Capture heard = capture.stop();
        std::vector<HeardNote> notes = notesof(heard);
        notes.erase(
            std::remove_if(notes.begin(), notes.end(), [](const HeardNote& n) { return n.freqhz == 0; }),
            notes.end());
        QVERIFY2(notes.size() == 3, qPrintable(describe(notesof(heard))));
        for (const HeardNote& note : notes)
            QVERIFY2(std::fabs(note.endms - note.startms - 100) < 3 && std::fabs(note.freqhz - 220) < 2,
                     qPrintable(describe(notes)));
    }

    // A tune keeps its timeline through a stall of the audio thread, as long as the ear does:
    // what the stall cost is lost where it falls, and every note after it sounds where the
    // tune has it (and so with its highlight), not late by the stall. On PipeWire, with two
    // quanta queued, a 30 ms stall leaves a hole: the graph plays on without the stream.
    void atunekeepsitstimelinethroughastall_data() {
        QTest::addColumn<SoundCapture::Server>("server");
        QTest::addColumn<bool>("leavesahole");
        QTest::newRow("PulseAudio") << SoundCapture::Server::Pulse << false;
        QTest::newRow("PipeWire") << SoundCapture::Server::PipeWire << true;
    }
    void atunekeepsitstimelinethroughastall() {
        QFETCH(SoundCapture::Server, server);
        QFETCH(bool, leavesahole);
        ZIRPEL_REQUIRE(SoundCapture::available(server),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        using Kind = DeviceToneService::StreamKind;
        DeviceToneService tones;
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5), Kind::Tune));
        SoundCapture capture(server);
        QVERIFY(capture.start());
        // Ten notes of 50 ms, each after a rest of 50 ms: onsets after silence, found to the
        // sample, 100 ms apart.
        Tune steps;
        for (int i = 0; i < 10; ++i) {
            steps.push_back({20, 50ms});
            steps.push_back({660 + 20 * i, 50ms});
        }
        const auto first = tones.playtune(std::make_shared<const Tune>(steps));
        // Into the body of the fourth note, which the stall may cut short.
        std::this_thread::sleep_until(first + 360ms);
        tones.stallrender(30ms, Kind::Tune);
        std::this_thread::sleep_until(first + 1200ms);
        const Capture heard = capture.stop();
        const std::vector<double> onsets = onsetsaftersilence(heard, shortestrealsilencems);
        QVERIFY2(onsets.size() == 10, qPrintable(describe(notesof(heard))));
        QString offgrid;
        for (std::size_t i = 1; i < onsets.size(); ++i) {
            const double off = onsets[i] - onsets[0] - 100.0 * double(i);
            if (std::fabs(off) > 1.0)
                offgrid += QStringLiteral(" note %1: %2 ms;").arg(i).arg(off, 0, 'f', 2);
        }
        QVERIFY2(offgrid.isEmpty(), qPrintable(QStringLiteral("off the tune's timeline:") + offgrid));
        if (leavesahole) QVERIFY2(!holesof(heard).empty(), "the stall left no hole: it tested nothing");
    }

    // A tune stopped in the middle of a note fades out: no click at its end. The fade is the
    // tune player's 8 ms raised cosine, so the end's last millisecond is far quieter than the
    // 20 ms before it, and the level falls over several milliseconds, not at once.
    void astoppedtunefadesout_data() {
        QTest::addColumn<SoundCapture::Server>("server");
        QTest::newRow("PulseAudio") << SoundCapture::Server::Pulse;
        QTest::newRow("PipeWire") << SoundCapture::Server::PipeWire;
    }
    void astoppedtunefadesout() {
        QFETCH(SoundCapture::Server, server);
        ZIRPEL_REQUIRE(SoundCapture::available(server),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        DeviceToneService tones;
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5), DeviceToneService::StreamKind::Tune));
        SoundCapture capture(server);
        QVERIFY(capture.start());
        const auto first = tones.playtune(
            std::make_shared<const Tune>(Tune{{440, 100ms}, {440, 100ms}, {440, 100ms}, {440, 100ms}}));
        std::this_thread::sleep_until(first + std::chrono::milliseconds(250));
        tones.stoptune();
        const Capture heard = capture.stop();
        std::size_t end = heard.samples.size();
        while (end > 0 && std::fabs(heard.samples[end - 1]) < 1e-3f) --end;
        const auto ms = [&](double m) { return std::size_t(m * heard.samplerate / 1000); };
        QVERIFY2(end > ms(100), "nothing heard");
        const auto peak = [&](std::size_t from, std::size_t to) {
            float p = 0;
            for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(heard.samples[i]));
            return p;
        };
        const float last = peak(end - ms(1), end);
        const float before = peak(end - ms(21), end - ms(1));
        QVERIFY2(last < 0.4f * before,
                 qPrintable(QStringLiteral("last ms %1, the 20 ms before %2").arg(last).arg(before)));
        // From 90 % of the tone's level to silence takes most of the fade.
        std::size_t loud = end;
        while (loud > 0 && std::fabs(heard.samples[loud - 1]) < 0.9f * before) --loud;
        const double fadems = double(end - loud) * 1000 / heard.samplerate;
        QVERIFY2(fadems > 4, qPrintable(QStringLiteral("the level fell to silence in %1 ms").arg(fadems)));
    }

    // A tune stopped as soon as it is started, while its stream is still opening, is not
    // heard beyond the stop's short fade.
    void atunestoppedatonceisnotheard() {
        ZIRPEL_REQUIRE(SoundCapture::available(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        DeviceToneService tones;
        SoundCapture capture;
        QVERIFY(capture.start());
        Tune steps;
        for (int i = 0; i < 20; ++i) steps.push_back({220 + 20 * i, 100ms});
        tones.playtune(std::make_shared<const Tune>(steps));
        tones.stoptune();
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5), DeviceToneService::StreamKind::Tune));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        double heardms = 0;
        for (const HeardNote& n : notesof(capture.stop())) heardms += n.freqhz > 0 ? n.endms - n.startms : 0;
        QVERIFY2(heardms < 15, qPrintable(QStringLiteral("%1 ms of the tune heard").arg(heardms)));
    }

    void takesitsdurationwithoutanysoundserver() {
        // The service falls back to silent timing. The sound server must be out of reach
        // from the start, so this runs again in a child whose every audio backend points nowhere.
        if (!qEnvironmentVariableIsSet("ZIRPEL_NO_SOUND_SERVER")) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZIRPEL_NO_SOUND_SERVER"), QStringLiteral("1"));
            env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/zirpel"));
            env.insert(QStringLiteral("PIPEWIRE_REMOTE"), QStringLiteral("/nonexistent/zirpel"));
            env.insert(QStringLiteral("ALSA_CONFIG_PATH"), QStringLiteral("/nonexistent/zirpel"));
            // Under the leak checker, its list of suppressions used is not the program's output;
            // a leak it finds still fails the child's exit status.
            if (env.contains(QStringLiteral("LSAN_OPTIONS")))
                env.insert(QStringLiteral("LSAN_OPTIONS"), env.value(QStringLiteral("LSAN_OPTIONS")) +
                                                               QStringLiteral(":print_suppressions=0"));
            QProcess child;
            child.setProcessEnvironment(env);

            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(QTest::currentTestFunction())});
            QVERIFY(child.waitForFinished(60000));
            const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
            const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     qPrintable(QStringLiteral("exit %1\n").arg(child.exitCode()) + output + errors));
            // Looking for a sound server that is not there prints nothing (the test's own
            // report goes to standard output).
            QCOMPARE(errors, QString());
            return;
        }
        DeviceToneService tones;
        QVERIFY(!tones.waitfordevice(std::chrono::milliseconds(300)));
        std::vector<double> calls;
        std::vector<Clock::time_point> returns;
        const Clock::time_point first = Clock::now();
        for (int i = 0; i < 10; ++i) {
            const Clock::time_point start = Clock::now();
            tones.Beep(i % 2 ? 440 : 20, 100);
            returns.push_back(Clock::now());
            calls.push_back(msbetween(start, returns.back()));
        }
        const RunTiming timing = timingof(first, returns, 100.0);
        QVERIFY2(calls[0] >= 100.0, qPrintable(QString::number(calls[0])));
        QVERIFY2(timing.earliest >= 0.0, qPrintable(QString::number(timing.earliest)));
        QVERIFY2(timing.drift < 5.0, qPrintable(QString::number(timing.drift)));
        QVERIFY(!tones.isplaying());
    }

    void callsinarowdonotdrift() {
        // Fifty calls take fifty durations, however long each call takes to be made.
        DeviceToneService tones;
        tones.waitfordevice(std::chrono::seconds(2));
        std::vector<double> calls;
        std::vector<Clock::time_point> returns;
        const Clock::time_point first = Clock::now();
        for (int i = 0; i < 50; ++i) {
            const Clock::time_point start = Clock::now();
            tones.Beep(110 + i, 100);
            returns.push_back(Clock::now());
            calls.push_back(msbetween(start, returns.back()));
        }
        const RunTiming timing = timingof(first, returns, 100.0);
        std::sort(calls.begin(), calls.end());
        qInfo("Beep(f, 100) wall time over 50 calls: min %.3f ms, median %.3f ms, max %.3f ms; drift %.2f ms",
              calls.front(), calls[25], calls.back(), timing.drift);
        QVERIFY2(timing.earliest >= 0.0, qPrintable(QString::number(timing.earliest)));
        QVERIFY2(timing.drift < 5.0, qPrintable(QString::number(timing.drift)));
    }

    void shortandoddrequests() {
        DeviceToneService tones;
        const Clock::time_point start = Clock::now();
        tones.Beep(440, 0);
        tones.Beep(440, -5);
        tones.Beep(-1, 20);
        tones.Beep(40000, 20);
        const double took = msbetween(start, Clock::now());
        QVERIFY2(took >= 39.0 && took < 60.0, qPrintable(QString::number(took)));
    }
};

QTEST_GUILESS_MAIN(TestBeep)
#include "tst_beep.moc"
