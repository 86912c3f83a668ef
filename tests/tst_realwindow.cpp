#include <QtTest>
#include <cmath>

#include "support/audioanalysis.h"
#include "support/realapp.h"
#include "support/required.h"
#include "support/soundcapture.h"

// The program in a real window on the test display, typed into with real key events, and
// heard at the private test sound server.
namespace {
std::vector<HeardNote> sounding(const std::vector<HeardNote>& notes) {
    std::vector<HeardNote> out;
    for (const HeardNote& n : notes) {
        if (n.freqHz > 0) out.push_back(n);
    }
    return out;
}

bool near(double value, double expected, double tolerance) {
    return std::fabs(value - expected) <= tolerance;
}
}  // namespace

class TestRealWindow : public QObject {
    Q_OBJECT

    // Runs a scenario until its capture is right, a few times at most. The check returns an
    // empty string when the capture is right.
    template <typename Play, typename Check>
    void listen(Play play, Check check) {
        QString failure;
        for (int attempt = 0; attempt < listeningAttempts; ++attempt) {
            RealApp app;
            QVERIFY(app.start());
            SoundCapture capture;
            QVERIFY(capture.start());
            play(app);
            const std::vector<HeardNote> notes = notesof(capture.stop());
            failure = check(notes);
            if (failure.isEmpty()) return;
            qWarning("attempt %d: %s\n  heard: %s", attempt + 1, qPrintable(failure),
                     qPrintable(describe(notes)));
        }
        QFAIL(qPrintable(failure));
    }

private slots:
    void initTestCase() {
        ZIRPEL_REQUIRE(RealApp::available(),
                       QStringLiteral("a display and xdotool (run through scripts/with-test-services.sh)"));
        ZIRPEL_REQUIRE(SoundCapture::available(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
    }
    void cleanup() { RealApp::autorepeat(false); }

    void typedkeysareheard() {
        listen(
            [](RealApp& app) {
                for (const char* key : {"q", "a", "shift+a"}) {
                    app.keys({QString::fromLatin1(key)});
                    QTest::qWait(300);
                }
            },
            [](const std::vector<HeardNote>& notes) -> QString {
                const auto heard = sounding(notes);
                const double expected[] = {110, 196, 208};
                if (heard.size() != 3) return QStringLiteral("expected three notes");
                for (int i = 0; i < 3; ++i) {
                    if (!near(heard[i].freqHz, expected[i], expected[i] * 0.005))
                        return QStringLiteral("wrong pitch");
                    if (!near(heard[i].endMs - heard[i].startMs, 100, 8))
                        return QStringLiteral("not 100 ms long");
                }
                return {};
            });
    }

    // Keys that type no Latin letter play the letter at their place on a US keyboard; Latin
    // layouts play the letter typed.
    void everykeyboardplays_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("freqHz");
        QTest::newRow("Russian, the key of q")
            << QStringLiteral("ru") << QStringLiteral("Cyrillic_shorti") << 110.0;
        QTest::newRow("Russian, the key of m")
            << QStringLiteral("ru") << QStringLiteral("Cyrillic_softsign") << 466.0;
        QTest::newRow("French, the key of q types a") << QStringLiteral("fr") << QStringLiteral("a") << 196.0;
        QTest::newRow("French, the comma key") << QStringLiteral("fr") << QStringLiteral("comma") << 0.0;
    }
    void everykeyboardplays() {
        QFETCH(QString, layout);
        QFETCH(QString, key);
        QFETCH(double, freqHz);
        QString failure;
        for (int attempt = 0; attempt < listeningAttempts; ++attempt) {
            RealApp app;
            QVERIFY(app.start(QString(), {}, layout));
            SoundCapture capture;
            QVERIFY(capture.start());
            app.keys({key});
            QTest::qWait(400);
            const auto heard = sounding(notesof(capture.stop()));
            RealApp::run(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
            if (freqHz == 0 && heard.empty()) return;
            if (freqHz > 0 && heard.size() == 1 && near(heard[0].freqHz, freqHz, freqHz * 0.005)) return;
            failure = describe(heard);
            qWarning("attempt %d: %s", attempt + 1, qPrintable(failure));
        }
        QFAIL(qPrintable(failure));
    }

    void heldkeyfallssilentonrelease() {
        listen(
            [](RealApp& app) {
                RealApp::autorepeat(true);
                app.keydown(QStringLiteral("w"));
                QTest::qWait(2000);
                app.keyup(QStringLiteral("w"));
                RealApp::autorepeat(false);
                QTest::qWait(400);
            },
            [](const std::vector<HeardNote>& notes) -> QString {
                const auto heard = sounding(notes);
                if (heard.empty()) return QStringLiteral("nothing heard");
                for (const HeardNote& n : heard) {
                    if (!near(n.freqHz, 117, 1)) return QStringLiteral("a note other than w");
                }
                // Pressed at the first onset, released 2 s later: silent within 150 ms of that.
                const double length = heard.back().endMs - heard.front().startMs;
                qInfo("silent %.1f ms after the release", length - 2000);
                if (length > 2150)
                    return QStringLiteral("still sounding %1 ms after the release").arg(length - 2000);
                // Played while held: the repeats keep sounding after the initial delay.
                if (length < 1800) return QStringLiteral("fell silent while held");
                return {};
            });
    }

    void typedtextplaysback() {
        listen(
            [](RealApp& app) {
                app.type(QStringLiteral("qwE r"));
                QTest::qWait(500);
                app.keys({QStringLiteral("ctrl+g")});
                QTest::qWait(900);
            },
            [](const std::vector<HeardNote>& notes) -> QString {
                // The typed notes first, then the playback: q w E, a rest, r; it ends by itself.
                const auto heard = sounding(notes);
                if (heard.size() < 4) return QStringLiteral("too few notes");
                std::vector<HeardNote> tail(heard.end() - 4, heard.end());
                const double expected[] = {110, 117, 131, 131};
                for (int i = 0; i < 4; ++i) {
                    if (!near(tail[i].freqHz, expected[i], expected[i] * 0.005))
                        return QStringLiteral("wrong pitch in playback");
                }
                const double origin = tail[0].startMs;
                const double onsets[] = {0, 100, 200, 400};
                for (int i = 0; i < 4; ++i) {
                    if (!near(tail[i].startMs - origin, onsets[i], 6))
                        return QStringLiteral("off the 100 ms pace");
                }
                if (!near(tail[3].endMs - tail[3].startMs, 100, 6))
                    return QStringLiteral("last note not 100 ms");
                return {};
            });
    }

    void recordingplaysback() {
        listen(
            [](RealApp& app) {
                app.keys({QStringLiteral("ctrl+r")});
                QTest::qWait(300);
                app.keydown(QStringLiteral("g"));
                QTest::qWait(500);
                app.keyup(QStringLiteral("g"));
                QTest::qWait(300);
                app.keys({QStringLiteral("ctrl+t")});
                QTest::qWait(300);
                app.keys({QStringLiteral("ctrl+g")});
                QTest::qWait(1600);
            },
            [](const std::vector<HeardNote>& notes) -> QString {
                // While recording, g sounds live; played back, the g characters make one run of
                // whole 100 ms notes at 247 Hz, between rests.
                const auto heard = sounding(notes);
                if (heard.size() < 2) return QStringLiteral("too few notes");
                const HeardNote& played = heard.back();
                if (!near(played.freqHz, 247, 1.5)) return QStringLiteral("playback is not g");
                const double length = played.endMs - played.startMs;
                const double notesplayed = std::round(length / 100);
                if (notesplayed < 2 || !near(length, notesplayed * 100, 6))
                    return QStringLiteral("played g for %1 ms").arg(length);
                return {};
            });
    }
};

QTEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
