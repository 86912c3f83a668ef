#include <signal.h>

#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>

#include "support/audioanalysis.h"
#include "support/jackmidiclient.h"
#include "support/realapp.h"
#include "support/required.h"
#include "support/soundcapture.h"

// The program in a real window with its MIDI ports on the test JACK server: what it plays goes
// out to a client of the test's own in step with what is heard, nothing is left hanging when
// it ends, and notes sent to it are played as letters.
namespace {
using namespace midievents;

std::vector<Event> noteons(const std::vector<Event>& events) { return ofkind(events, 0x90); }

std::vector<HeardNote> sounding(const Capture& capture) {
    std::vector<HeardNote> out;
    for (const HeardNote& n : notesof(capture))
        if (n.freqhz > 0) out.push_back(n);
    return out;
}
}  // namespace

class TestMidiLive : public QObject {
    Q_OBJECT
    JackMidiClient client_;

    // The program with its output open and connected to the test client.
    bool startwithoutput(RealApp& app, const QStringList& more = {}) {
        if (!app.start(QString(), QStringList{QStringLiteral("--midi-out=") + client_.inputname()} + more))
            return false;
        // The program opens its port once its window is up; what came before that (the
        // note-offs of a program that ended earlier) is not this program's.
        QElapsedTimer waited;
        waited.start();
        while (!client_.inputconnected() && waited.elapsed() < 5000) QTest::qWait(10);
        client_.clearreceived();
        return client_.inputconnected();
    }

private slots:
    void initTestCase() {
        ZIRPEL_REQUIRE(RealApp::available(),
                       QStringLiteral("a display and xdotool (run through scripts/with-test-services.sh)"));
        ZIRPEL_REQUIRE(SoundCapture::available(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        ZIRPEL_REQUIRE(JackMidiClient::serverup(),
                       QStringLiteral("the test JACK server (run through scripts/with-test-services.sh)"));
        QVERIFY(client_.open(QStringLiteral("zirpeltest")));
    }
    void cleanup() { RealApp::autorepeat(false); }

    // Typed keys and Go! go out as notes in step with their sound: the notes' spacing is the
    // onsets' spacing, each note lasts its 100 ms, and each ends.
    void notesgooutwiththesound() {
        QString failure;
        {
            RealApp app;
            QVERIFY(startwithoutput(app));
            SoundCapture recorder;
            QVERIFY(recorder.start());
            for (const char* key : {"q", "r", "shift+w"}) {
                app.keys({QString::fromLatin1(key)});
                QTest::qWait(250);
            }
            app.keys({QStringLiteral("ctrl+g")});  // plays back "qrW"
            QTest::qWait(700);
            const Capture capture = recorder.stop();
            const auto events = client_.received();
            const auto ons = noteons(events);
            const auto heard = sounding(capture);
            failure = [&]() -> QString {
                const int expected[] = {45, 48, 47, 45, 48, 47};  // q r W, then played back
                if (ons.size() != 6 || heard.size() != 6)
                    return QStringLiteral("%1 notes sent, %2 heard").arg(ons.size()).arg(heard.size());
                // Each note goes out when it is heard: the time between note and sound is the
                // same for all (the clocks of the sink and of JACK differ by a constant) within
                // 5 ms, a period of the test server (1.3 ms) included.
                std::vector<double> lead;
                for (std::size_t i = 0; i < 6; ++i) {
                    if (ons[i].bytes[1] != expected[i])
                        return QStringLiteral("note %1 is %2").arg(i).arg(ons[i].bytes[1]);
                    lead.push_back(msbetween(ons[0].at, ons[i].at) - (heard[i].startms - heard[0].startms));
                }
                std::vector<double> sorted = lead;
                std::sort(sorted.begin(), sorted.end());
                const double median = (sorted[2] + sorted[3]) / 2;
                for (std::size_t i = 0; i < 6; ++i) {
                    if (std::abs(lead[i] - median) > 5.0)
                        return QStringLiteral("note %1 goes out %2 ms off the others")
                            .arg(i)
                            .arg(lead[i] - median);
                }
                return unended(events);
            }();
            if (failure.isEmpty()) return;
            // Late periods of the server would explain an event gone missing between clients.
            failure += QStringLiteral(" (late periods of the JACK server so far: %1)").arg(client_.xruns());
        }
        QFAIL(qPrintable(failure));
    }

    // A key held with auto-repeat when the program is told to end: its note is ended, and all
    // notes off is sent, before the program goes.
    void endingwithanoteheld() {
        RealApp app;
        QVERIFY(startwithoutput(app));
        RealApp::autorepeat(true);
        app.keydown(QStringLiteral("w"));
        QTest::qWait(800);
        app.sendsignal(SIGTERM);
        QVERIFY(app.waitforexit(5000));
        app.keyup(QStringLiteral("w"));
        RealApp::autorepeat(false);
        QTest::qWait(100);
        const auto events = client_.received();
        QVERIFY(!noteons(events).empty());
        QCOMPARE(unended(events), QString());
        const bool alloff = std::any_of(events.begin(), events.end(), [](const Event& e) {
            return e.bytes.size() == 3 && e.bytes[0] == 0xB0 && e.bytes[1] == 123;
        });
        QVERIFY(alloff);
    }

    // Notes sent to the program's input are played as their letters, at their pitch, Shift's
    // semitone included; a note that is no letter's is not played.
    void notescominginareplayed() {
        QString failure;
        {
            RealApp app;
            QVERIFY(app.start(QString(), {QStringLiteral("--midi-in=") + client_.outputname()}));
            SoundCapture recorder;
            QVERIFY(recorder.start());
            QTest::qWait(300);                            // the port connected
            for (std::uint8_t note : {45, 30, 56, 47}) {  // q, nothing, s, e
                client_.send({0x90, note, 100});
                QTest::qWait(60);
                client_.send({0x80, note, 0});
                QTest::qWait(240);
            }
            const auto heard = sounding(recorder.stop());
            failure = [&]() -> QString {
                const double expected[] = {110, 208, 123};
                if (heard.size() != 3) return QStringLiteral("%1 notes heard").arg(heard.size());
                for (std::size_t i = 0; i < 3; ++i)
                    if (std::abs(heard[i].freqhz - expected[i]) > expected[i] * 0.005)
                        return QStringLiteral("note %1 heard at %2 Hz").arg(i).arg(heard[i].freqhz);
                return {};
            }();
            if (failure.isEmpty()) return;
            // Late periods of the server would explain an event gone missing between clients.
            failure += QStringLiteral(" (late periods of the JACK server so far: %1)").arg(client_.xruns());
        }
        QFAIL(qPrintable(failure));
    }

    // A thousand notes a second for two seconds: the program plays what it can, answers at
    // once when they stop, and nothing goes on sounding after the last note-off.
    void afloodofnotes() {
        RealApp app;
        QVERIFY(app.start(QString(), {QStringLiteral("--midi-in=") + client_.outputname()}));
        SoundCapture recorder;
        QVERIFY(recorder.start());
        QTest::qWait(300);
        for (int i = 0; i < 2000; ++i) {
            const auto note = std::uint8_t(45 + i % 26);
            client_.send({0x90, note, 100});
            client_.send({0x80, note, 0});
            QTest::qWait(1);
        }
        QTest::qWait(1000);
        QVERIFY(app.running());
        // Quiet once the flood is over, then a typed key sounds as ever.
        app.keys({QStringLiteral("q")});
        QTest::qWait(400);
        const Capture capture = recorder.stop();
        const auto heard = sounding(capture);
        QVERIFY(!heard.empty());
        QVERIFY2(std::abs(heard.back().freqhz - 110) < 1, qPrintable(QString::number(heard.back().freqhz)));
        const double before = heard.back().startms;
        // Nothing sounded in the 600 ms before that key: the flood's notes did not pile up.
        for (const HeardNote& n : heard)
            if (&n != &heard.back())
                QVERIFY2(n.endms < before - 600, qPrintable(QString::number(before - n.endms)));
    }

    // A program that is not asked for MIDI or an instrument loads nothing of them: not RtMidi,
    // not JACK, not FluidSynth, not even when it plays. (The sound server's library, which
    // brings libsndfile along, is made ready just after the window is up, for the first key.)
    void nothingloadedunlessasked() {
        RealApp app;
        QVERIFY(app.start());
        const auto loaded = [&app] {
            QFile maps(QStringLiteral("/proc/%1/maps").arg(app.pid()));
            return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
        };
        const QByteArray atStart = loaded();
        QVERIFY(atStart.contains("libQt6Widgets"));
        for (const char* library : {"librtmidi", "libjack", "libfluidsynth"})
            QVERIFY2(!atStart.contains(library), library);
        app.keys({QStringLiteral("q")});
        QTest::qWait(300);
        const QByteArray afterplaying = loaded();
        QVERIFY(afterplaying.contains("libpulse"));  // it did play
        QVERIFY(!afterplaying.contains("librtmidi"));
        QVERIFY(!afterplaying.contains("libjack"));
        QVERIFY(!afterplaying.contains("libfluidsynth"));  // no instrument was chosen
    }

    // Asked for MIDI with no JACK server: the window comes up, says why, and plays on.
    void noserver() {
        RealApp app;
        app.environment[QStringLiteral("JACK_DEFAULT_SERVER")] = QStringLiteral("zirpel-no-such-server");
        QVERIFY(app.start(QString(), {QStringLiteral("--midi-out")}));
        QTRY_VERIFY_WITH_TIMEOUT(!RealApp::windowsnamed(QStringLiteral("zirpeleditor")).isEmpty(), 5000);
        QVERIFY(app.running());
    }
};

QTEST_MAIN(TestMidiLive)
#include "tst_midilive.moc"
