#include <signal.h>

#include <QScopeGuard>
#include <QtTest>
#include <chrono>
#include <thread>

#include "sound/devicetoneservice.h"
#include "support/audioanalysis.h"
#include "support/required.h"
#include "support/soundcapture.h"
#include "tone/tuning.h"

// The sound server goes away while tones play, and comes back.
using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;

using Server = SoundCapture::Server;

// The script that starts and stops the test server of that kind.
QString serverscript(Server server) {
    return qEnvironmentVariable(server == Server::PipeWire ? "ZIRPEL_TEST_PIPEWIRE"
                                                           : "ZIRPEL_TEST_SOUND_SERVER");
}

bool soundserver(Server server, const char* action) {
    return QProcess::execute(serverscript(server), {QString::fromLatin1(action)}) == 0;
}

pid_t soundserverpid(Server server) {
    QFile file(server == Server::PipeWire
                   ? qEnvironmentVariable("ZIRPEL_TEST_PIPEWIRE_DIR") + QStringLiteral("/pipewire.pid")
                   : qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid"));
    return file.open(QIODevice::ReadOnly) ? static_cast<pid_t>(file.readAll().trimmed().toInt()) : 0;
}

void addservers() {
    QTest::addColumn<Server>("server");
    QTest::newRow("PulseAudio") << Server::Pulse;
    QTest::newRow("PipeWire") << Server::PipeWire;
}

// The notes heard, with notes of one pitch that a short loss of audio split joined again.
std::vector<HeardNote> joined(const std::vector<HeardNote>& notes) {
    std::vector<HeardNote> out;
    for (const HeardNote& n : notes) {
        if (n.freqhz == 0) continue;
        if (!out.empty() && std::fabs(out.back().freqhz - n.freqhz) < 2 && n.startms - out.back().endms < 30)
            out.back().endms = n.endms;
        else
            out.push_back(n);
    }
    return out;
}
}  // namespace

class TestServerLoss : public QObject {
    Q_OBJECT
private slots:
    // The server goes and comes back while the program is silent, its closed streams'
    // connections kept for their next opening: the next key and Go! are heard, on new ones.
    void silentwhiletheserverwasaway() {
        ZIRPEL_REQUIRE(SoundCapture::available(Server::Pulse) && !serverscript(Server::Pulse).isEmpty(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(Server::Pulse);
        DeviceToneService tones;
        using Kind = DeviceToneService::StreamKind;
        for (Kind kind : {Kind::Live, Kind::Tune}) {
            tones.prepare(kind);
            QTRY_VERIFY_WITH_TIMEOUT(tones.isplaying(kind), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!tones.isplaying(kind), 2000);
        }
        QVERIFY(soundserver(Server::Pulse, "stop"));
        const auto restart = qScopeGuard([] {
            if (!SoundCapture::available(Server::Pulse)) soundserver(Server::Pulse, "start");
        });
        QVERIFY(soundserver(Server::Pulse, "start"));

        SoundCapture capture;
        QVERIFY(capture.start());
        tones.Beep(440, 100);
        const Clock::time_point go = tones.playtune(std::make_shared<const Tune>(Tune{{660, 100ms}}));
        std::this_thread::sleep_until(go + 400ms);
        const std::vector<HeardNote> notes = joined(notesof(capture.stop()));
        QVERIFY2(hasnote(notes, 440) && hasnote(notes, 660), qPrintable(describe(notes)));
    }

    void keepspaceandrecovers_data() { addservers(); }
    void keepspaceandrecovers() {
        QFETCH(Server, server);
        ZIRPEL_REQUIRE(SoundCapture::available(server) && !serverscript(server).isEmpty(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        DeviceToneService tones;
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5)));
        for (int i = 0; i < 3; ++i) tones.Beep(330, 100);

        QVERIFY(soundserver(server, "stop"));
        // The server comes back whatever happens below: the tests after this one need it.
        const auto restart = qScopeGuard([server] {
            if (!SoundCapture::available(server)) soundserver(server, "start");
        });
        // The program keeps its pace without the server: every call takes its 100 ms.
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 20; ++i) tones.Beep(440 + i, 100);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        qInfo("20 calls of 100 ms without the server took %.1f ms", took);
        QVERIFY2(took >= 1999 && took < 2050, qPrintable(QString::number(took)));
        QVERIFY(!tones.isplaying());

        QVERIFY(soundserver(server, "start"));
        // Sound comes back by itself while the program goes on playing.
        const Clock::time_point back = Clock::now();
        while (!tones.isplaying() && Clock::now() - back < std::chrono::seconds(10)) tones.Beep(550, 100);
        QVERIFY2(tones.isplaying(), "the device did not come back");
        qInfo("sound back %.0f ms after the server",
              std::chrono::duration<double, std::milli>(Clock::now() - back).count());

        QString heard;
        {
            SoundCapture capture(server);
            QVERIFY(capture.start());
            // Three rests first, so that the notes begin well inside the recording.
            for (int i = 0; i < 3; ++i) tones.Beep(restfreqhz, 100);
            for (int freq : {220, 247, 262}) tones.Beep(freq, 100);
            // A tone from before may still sound as the capture begins.
            std::vector<HeardNote> notes;
            for (const HeardNote& n : notesof(capture.stop())) {
                if (n.freqhz > 0 && n.startms > 50) notes.push_back(n);
            }
            heard = describe(notes);
            if (notes.size() == 3 && std::fabs(notes[0].freqhz - 220) < 2 &&
                std::fabs(notes[2].freqhz - 262) < 2)
                return;
        }
        QFAIL(qPrintable(QStringLiteral("after the server came back: ") + heard));
    }

    // The server goes away during Go! and comes back: the tune is heard again by itself, from
    // the step its timeline has reached then, not from where it was cut off.
    void tunegoesonafterserverreturns_data() { addservers(); }
    void tunegoesonafterserverreturns() {
        QFETCH(Server, server);
        ZIRPEL_REQUIRE(SoundCapture::available(server) && !serverscript(server).isEmpty(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        DeviceToneService tones;
        const auto kind = DeviceToneService::StreamKind::Tune;
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5), kind));
        // 12 s of steps rising by semitones over two octaves, again and again: each tells its
        // place on the timeline within a round of 2.4 s.
        constexpr int steps = 120, round = 24;
        const auto freqof = [](int step) { return int(std::lround(220 * std::exp2((step % round) / 12.0))); };
        Tune tune;
        for (int i = 0; i < steps; ++i) tune.push_back({freqof(i), 100ms});
        const Clock::time_point first = tones.playtune(std::make_shared<const Tune>(tune));
        std::this_thread::sleep_until(first + 500ms);

        QVERIFY(soundserver(server, "stop"));
        const auto restart = qScopeGuard([server] {
            if (!SoundCapture::available(server)) soundserver(server, "start");
        });
        std::this_thread::sleep_for(1s);
        QVERIFY(soundserver(server, "start"));
        const Clock::time_point back = Clock::now();
        while (!tones.isplaying(kind) && Clock::now() - back < 5s) std::this_thread::sleep_for(10ms);
        QVERIFY2(tones.isplaying(kind), "the tune did not come back");
        qInfo("the tune back %.0f ms after the server",
              std::chrono::duration<double, std::milli>(Clock::now() - back).count());

        SoundCapture capture(server);
        const Clock::time_point before = Clock::now();
        QVERIFY(capture.start());
        const Clock::time_point after = Clock::now();
        std::this_thread::sleep_for(1s);
        const std::vector<HeardNote> heard = joined(notesof(capture.stop()));
        // The step due as the recording began, on the tune's own timeline.
        const auto stepat = [&](Clock::time_point t) { return int((t - first) / 100ms); };
        std::vector<int> places;  // each heard step's place in its round
        for (const HeardNote& n : heard) {
            if (n.freqhz < 200) continue;
            const int place = int(std::lround(12 * std::log2(n.freqhz / 220))) % round;
            QVERIFY2(std::fabs(n.freqhz - freqof(place)) < freqof(place) * 0.01, qPrintable(describe(heard)));
            places.push_back(place);
        }
        QVERIFY2(places.size() >= 8, qPrintable(describe(heard)));
        // The first heard is the step due as the recording began (give or take one).
        const int late = ((places.front() - stepat(before)) % round + round) % round;
        QVERIFY2(late <= stepat(after) - stepat(before) + 1 || late == round - 1,
                 qPrintable(QStringLiteral("first step %1 of its round, due %2..%3: %4")
                                .arg(places.front())
                                .arg(stepat(before) % round)
                                .arg(stepat(after) % round)
                                .arg(describe(heard))));
        for (std::size_t i = 1; i < places.size(); ++i)
            QVERIFY2(places[i] == (places[i - 1] + 1) % round, qPrintable(describe(heard)));
        tones.stoptune();
    }

    // Stop! while the server is away: the cut-off tune does not come back with it.
    void stopwhileawaystays() {
        ZIRPEL_REQUIRE(SoundCapture::available() && !serverscript(Server::Pulse).isEmpty(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        DeviceToneService tones;
        const auto kind = DeviceToneService::StreamKind::Tune;
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5), kind));
        Tune tune(100, ToneStep{440, 100ms});
        const Clock::time_point first = tones.playtune(std::make_shared<const Tune>(tune));
        std::this_thread::sleep_until(first + 300ms);
        QVERIFY(soundserver(Server::Pulse, "stop"));
        const auto restart = qScopeGuard([] {
            if (!SoundCapture::available()) soundserver(Server::Pulse, "start");
        });
        std::this_thread::sleep_for(1500ms);  // the loss is found within a second
        tones.stoptune();
        std::this_thread::sleep_for(600ms);
        QVERIFY(soundserver(Server::Pulse, "start"));
        SoundCapture capture;
        QVERIFY(capture.start());
        std::this_thread::sleep_for(1500ms);
        const std::vector<HeardNote> heard = joined(notesof(capture.stop()));
        for (const HeardNote& n : heard) QVERIFY2(n.freqhz == 0, qPrintable(describe(heard)));
        QVERIFY(!tones.isplaying(kind));
    }

    // The server stalls for 0.3 s while a note sounds: sound goes on at once afterwards,
    // through both streams. (PipeWire runs the cycles it missed at once after the stall: the
    // first typed note after it is lost if it begins in them.)
    void soundgoesonafterastall_data() {
        QTest::addColumn<bool>("tune");
        QTest::addColumn<Server>("server");
        QTest::newRow("live keys") << false << Server::Pulse;
        QTest::newRow("a tune") << true << Server::Pulse;
        QTest::newRow("PipeWire, a tune") << true << Server::PipeWire;
        QTest::newRow("PipeWire, live keys") << false << Server::PipeWire;
    }
    void soundgoesonafterastall() {
        QFETCH(bool, tune);
        QFETCH(Server, server);
        ZIRPEL_REQUIRE(SoundCapture::available(server) && soundserverpid(server) > 0,
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        const UsingServer onserver(server);
        DeviceToneService tones;
        const auto kind = tune ? DeviceToneService::StreamKind::Tune : DeviceToneService::StreamKind::Live;
        QVERIFY(tones.waitfordevice(std::chrono::seconds(5), kind));
        SoundCapture capture(server);
        QVERIFY(capture.start());
        const pid_t serverpid = soundserverpid(server);
        std::thread stall([serverpid] {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ::kill(serverpid, SIGSTOP);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(serverpid, SIGCONT);
        });
        // Notes each after a short silence: typed by a player, or a tune whose notes keep
        // their places on its timeline (those that fell in the stall may be lost with it).
        std::vector<double> expected;
        for (int i = 0; i < 21; ++i) expected.push_back(440 + 20 * i);
        if (tune) {
            Tune steps{{330, 100ms}, {0, 400ms}};
            for (double freq : expected) steps.insert(steps.end(), {{int(freq), 100ms}, {0, 100ms}});
            const auto first = tones.playtune(std::make_shared<const Tune>(steps));
            stall.join();
            std::this_thread::sleep_until(first + std::chrono::milliseconds(500 + 200 * 21 + 100));
        } else {
            tones.Beep(330, 100);
            stall.join();
            for (double freq : expected) {
                tones.Beep(int(freq), 100);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        const std::vector<HeardNote> heard = joined(notesof(capture.stop()));
        std::vector<double> after;
        for (const HeardNote& n : heard) {
            if (n.freqhz > 430) after.push_back(n.freqhz);
        }
        QVERIFY2(after.size() == expected.size(), qPrintable(describe(heard)));
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(std::fabs(after[i] - expected[i]) < expected[i] * 0.01, qPrintable(describe(heard)));
    }
};

QTEST_GUILESS_MAIN(TestServerLoss)
#include "tst_serverloss.moc"
