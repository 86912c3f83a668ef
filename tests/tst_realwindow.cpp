#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "perform/offlineplayback.h"
#include "perform/tune.h"
#include "support/audioanalysis.h"
#include "support/realapp.h"
#include "support/required.h"
#include "support/silences.h"
#include "support/soundcapture.h"

// The program in a real window on the test display, typed into with real key events, and
// heard at the private test sound server.
namespace {
std::vector<HeardNote> sounding(const std::vector<HeardNote>& notes) {
    std::vector<HeardNote> out;
    for (const HeardNote& n : notes) {
        if (n.freqhz > 0) out.push_back(n);
    }
    return out;
}

bool near(double value, double expected, double tolerance) {
    return std::fabs(value - expected) <= tolerance;
}

// A text file in a temporary folder, for the program to open.
QString writefile(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.path() + QStringLiteral("/tune.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
    return path;
}

// Keys and pauses sent by one xdotool, so that their spacing is exact: "key q", "sleep 0.15".
void keysequence(const QStringList& steps) {
    QStringList arguments;
    for (const QString& step : steps) arguments += step.split(u' ');
    RealApp::xdo(arguments);
}

float peakof(const Capture& c, double fromms, double toms) {
    float peak = 0;
    for (long i = std::max(0L, std::lround(fromms * c.samplerate / 1000));
         i < std::min(long(c.samples.size()), std::lround(toms * c.samplerate / 1000)); ++i)
        peak = std::max(peak, std::fabs(c.samples[std::size_t(i)]));
    return peak;
}
}  // namespace

class TestRealWindow : public QObject {
    Q_OBJECT

    // Runs a scenario in a fresh program (started with `arguments`) until the check of its
    // capture passes, trying once more at most. The check returns what is wrong, or nothing.
    template <typename Play, typename Check>
    void listento(const QStringList& arguments, Play play, Check check) {
        QString failure;
        {
            RealApp app;
            QVERIFY(app.start(QString(), arguments));
            SoundCapture recorder;
            QVERIFY(recorder.start());
            play(app);
            const Capture capture = recorder.stop();
            failure = check(capture);
            if (failure.isEmpty()) return;
            failure += QStringLiteral("\n  heard: ") + describe(notesof(capture));
        }
        QFAIL(qPrintable(failure));
    }
    // The same, checking the notes heard.
    template <typename Play, typename Check>
    void listen(Play play, Check check) {
        listento({}, play, [&](const Capture& capture) { return check(notesof(capture)); });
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
                    if (!near(heard[i].freqhz, expected[i], expected[i] * 0.005))
                        return QStringLiteral("wrong pitch");
                    if (!near(heard[i].endms - heard[i].startms, 100, 8))
                        return QStringLiteral("not 100 ms long");
                }
                return {};
            });
    }

    // Every typed note is whole: sixty letters typed one at a time, each heard as one
    // unbroken note of 100 ms, with no drop-out inside it.
    // Each voice, chosen from its menu, plays typed letters at their pitches, and sounds as
    // itself: a square's third harmonic is a third of its fundamental (-9.5 dB), a sine has none.
    void voicesareheard_data() {
        QTest::addColumn<QStringList>("choose");
        QTest::addColumn<bool>("square");
        QTest::newRow("Sine") << QStringList{QStringLiteral("alt+v"), QStringLiteral("Return")} << false;
        QTest::newRow("Square") << QStringList{QStringLiteral("alt+v"), QStringLiteral("Down"),
                                               QStringLiteral("Return")}
                                << true;
    }
    void voicesareheard() {
        QFETCH(QStringList, choose);
        QFETCH(bool, square);
        listento(
            {},
            [&](RealApp& app) {
                for (const QString& key : choose) {
                    app.keys({key});
                    QTest::qWait(200);
                }
                for (const char* key : {"q", "m", "shift+a", "p"}) {
                    app.keys({QString::fromLatin1(key)});
                    QTest::qWait(300);
                }
            },
            [&](const Capture& capture) -> QString {
                const auto heard = sounding(notesof(capture));
                const double expected[] = {110, 466, 208, 185};
                if (heard.size() != 4) return QStringLiteral("expected four notes");
                for (int i = 0; i < 4; ++i) {
                    if (!near(heard[i].freqhz, expected[i], expected[i] * 0.005))
                        return QStringLiteral("wrong pitch in note %1").arg(i);
                    if (!near(heard[i].endms - heard[i].startms, 100, 8))
                        return QStringLiteral("note %1 not 100 ms long").arg(i);
                }
                // The spectrum of the body of the first note (110 Hz): 4096 samples, 11.7 Hz a bin.
                const std::vector<double> db = spectrumdb(capture, heard[0].startms + 10, 4096);
                const double bin = double(capture.samplerate) / 4096;
                auto level = [&](double hz) {
                    const long k = std::lround(hz / bin);
                    return *std::max_element(db.begin() + k - 2, db.begin() + k + 3);
                };
                const double third = level(330) - level(110);
                if (square ? !near(third, -9.5, 2.0) : third > -40)
                    return QStringLiteral("third harmonic at %1 dB of the fundamental").arg(third, 0, 'f', 1);
                return {};
            });
    }

    // An instrument of the system's SoundFont, chosen from the Voice menu, plays typed letters
    // at their pitches (within 0.5 %), as itself: its notes carry overtones a sine has not.
    void instrumentsareheard_data() {
        QTest::addColumn<int>("downs");  // from Sine to the instrument's item
        QTest::newRow("Piano") << 2;
        QTest::newRow("Church Organ") << 7;
    }
    void instrumentsareheard() {
        QFETCH(int, downs);
        const char* const keys[] = {"q", "m", "shift+a", "p"};
        const double expected[] = {110, 466, 208, 185};
        listento(
            {},
            [&](RealApp& app) {
                app.keys({QStringLiteral("alt+v")});
                QTest::qWait(200);
                for (int i = 0; i < downs; ++i) app.keys({QStringLiteral("Down")});
                app.keys({QStringLiteral("Return")});
                // The font loads and the mode's notes are rendered, off the window's thread.
                QTest::qWait(2500);
                for (const char* key : keys) {
                    app.keys({QString::fromLatin1(key)});
                    QTest::qWait(700);
                }
            },
            [&](const Capture& capture) -> QString {
                // Each note begins where the sound grows threefold within 15 ms, over what still
                // rings of the note before; the keys are 700 ms apart.
                std::vector<double> onsets;
                const double lengthms = 1000.0 * double(capture.samples.size()) / capture.samplerate;
                for (double at = 15; at + 1 < lengthms; at += 1) {
                    const float now = peakof(capture, at, at + 1);
                    const float before = peakof(capture, at - 15, at - 10);
                    if (now > 0.05f && now > 3 * before && (onsets.empty() || at - onsets.back() > 400))
                        onsets.push_back(at);
                }
                if (onsets.size() != 4) return QStringLiteral("%1 notes heard, not 4").arg(onsets.size());
                for (std::size_t i = 0; i < 4; ++i) {
                    const double heard = pitchnear(capture, onsets[i] + 25, onsets[i] + 95, expected[i]);
                    if (!near(heard, expected[i], expected[i] * 0.005))
                        return QStringLiteral("note %1 at %2 Hz, not %3")
                            .arg(i)
                            .arg(heard, 0, 'f', 2)
                            .arg(expected[i]);
                    const std::vector<double> db = spectrumdb(capture, onsets[i] + 10, 4096);
                    const double bin = double(capture.samplerate) / 4096;
                    auto level = [&](double hz) {
                        const long k = std::lround(hz / bin);
                        return *std::max_element(db.begin() + k - 2, db.begin() + k + 3);
                    };
                    const double overtones =
                        std::max(level(2 * expected[i]), level(3 * expected[i])) - level(expected[i]);
                    if (overtones < -40)
                        return QStringLiteral("note %1 has no overtones (%2 dB): a sine")
                            .arg(i)
                            .arg(overtones, 0, 'f', 1);
                }
                return {};
            });
    }

    void typednotesarewhole() {
        listento(
            {},
            [](RealApp&) {
                // One xdotool for all, so that the letters come 150 ms apart.
                QStringList keys;
                for (int i = 0; i < 60; ++i)
                    keys << QStringLiteral("key") << QString(QChar(u"qwertyuiopasdfghjklzxcvbnm"[i % 26]))
                         << QStringLiteral("sleep") << QStringLiteral("0.15");
                RealApp::run(QStringLiteral("xdotool"), keys, 30000);
                QTest::qWait(300);
            },
            [](const Capture& capture) -> QString {
                for (const SilentRun& hole : holesof(capture)) {
                    if (hole.endms - hole.startms >= 1.0)
                        return QStringLiteral("a hole of %1 ms at %2 ms")
                            .arg(hole.endms - hole.startms)
                            .arg(hole.startms);
                }
                const auto heard = sounding(notesof(capture));
                if (heard.size() != 60) return QStringLiteral("%1 notes heard").arg(heard.size());
                // 100 ms, and a few more where the audio held a note open for a joined one that
                // did not come, as typedkeysareheard allows.
                for (const HeardNote& n : heard) {
                    if (!near(n.endms - n.startms, 100, 8))
                        return QStringLiteral("a note of %1 ms at %2 ms")
                            .arg(n.endms - n.startms)
                            .arg(n.startms);
                }
                return {};
            });
    }

    // Keys that type no Latin letter play the letter at their place on a US keyboard; Latin
    // layouts play the letter typed.
    void everykeyboardplays_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("freqhz");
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
        QFETCH(double, freqhz);
        QString failure;
        {
            RealApp app;
            QVERIFY(app.start(QString(), {}, layout));
            SoundCapture capture;
            QVERIFY(capture.start());
            app.keys({key});
            QTest::qWait(400);
            const auto heard = sounding(notesof(capture.stop()));
            RealApp::run(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
            if (freqhz == 0 && heard.empty()) return;
            if (freqhz > 0 && heard.size() == 1 && near(heard[0].freqhz, freqhz, freqhz * 0.005)) return;
            failure = describe(heard);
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
                    if (!near(n.freqhz, 117, 1)) return QStringLiteral("a note other than w");
                }
                // Pressed at the first onset, released 2 s later: silent within 150 ms of that.
                const double length = heard.back().endms - heard.front().startms;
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
                    if (!near(tail[i].freqhz, expected[i], expected[i] * 0.005))
                        return QStringLiteral("wrong pitch in playback");
                }
                const double origin = tail[0].startms;
                const double onsets[] = {0, 100, 200, 400};
                for (int i = 0; i < 4; ++i) {
                    if (!near(tail[i].startms - origin, onsets[i], 6))
                        return QStringLiteral("off the 100 ms pace");
                }
                if (!near(tail[3].endms - tail[3].startms, 100, 6))
                    return QStringLiteral("last note not 100 ms");
                return {};
            });
    }

    // Go! and Stop! answer about as fast as a typed key: a key typed 150 ms before Ctrl+G is
    // heard about 150 ms before the tune, and one typed 150 ms after Ctrl+T well after the
    // tune has ended, in a short fade. A tune that sounded a queue late would start half a
    // second after the key and still play over the second one.
    void gostartsandstopsatonce() {
        QTemporaryDir dir;
        listento(
            {writefile(dir, "wertyuiopasdfghjklzxcvbnm")},
            [](RealApp&) {
                // The typed q goes before the text: the tune is q w e r t y u ...
                keysequence({QStringLiteral("key q"), QStringLiteral("sleep 0.15"),
                             QStringLiteral("key ctrl+g"), QStringLiteral("sleep 0.6"),
                             QStringLiteral("key ctrl+t"), QStringLiteral("sleep 0.15"),
                             QStringLiteral("key m")});
                QTest::qWait(500);
            },
            [](const Capture& capture) -> QString {
                // The live q, the tune's q w e r t y and part of u, the live m.
                const auto heard = sounding(notesof(capture));
                const double tune[] = {110, 117, 123, 131, 139, 147};
                if (heard.size() < 9) return QStringLiteral("too few notes");
                if (!near(heard[0].freqhz, 110, 1) || !near(heard.back().freqhz, 466, 3))
                    return QStringLiteral("the typed keys are not q and m");
                const HeardNote& live = heard[0];
                const HeardNote& last = heard.back();
                const double start = heard[1].startms;
                for (int i = 0; i < 6; ++i) {
                    const HeardNote& n = heard[std::size_t(i + 1)];
                    if (!near(n.freqhz, tune[i], tune[i] * 0.01))
                        return QStringLiteral("wrong pitch in the tune");
                    if (!near(n.startms - start, 100.0 * i, 6))
                        return QStringLiteral("the tune is off its pace");
                }
                const double golag = start - live.startms - 150;
                qInfo("Ctrl+G sounds %.1f ms later than a typed key", golag);
                if (golag > 60) return QStringLiteral("Go! sounded %1 ms later than a key").arg(golag);
                // The tune's last sample, and how it ended.
                double endms = heard[heard.size() - 2].endms;
                while (endms < last.startms && peakof(capture, endms, endms + 1) > 0) endms += 1.0 / 48;
                const double stoplag = last.startms - endms;
                qInfo("the tune ends %.1f ms before a key typed 150 ms after Ctrl+T", stoplag);
                if (stoplag < 90)
                    return QStringLiteral("the tune went on %1 ms after Stop!").arg(150 - stoplag);
                if (peakof(capture, endms - 1, endms) > 0.4f * peakof(capture, endms - 21, endms - 1))
                    return QStringLiteral("the tune ends without a fade");
                return {};
            });
    }

    // A Mode change during Go! is heard from a note boundary soon after it, and the notes
    // before it keep their pitch. In Chromatic w is 117 Hz; Whole Tone and Major (the menu's
    // second and third items) make it 123 Hz.
    void modechangeduringgo() {
        QTemporaryDir dir;
        listento(
            {writefile(dir, QByteArray(20, 'w'))},
            [](RealApp&) {
                keysequence({QStringLiteral("key ctrl+g"), QStringLiteral("sleep 0.6"),
                             QStringLiteral("key alt+m"), QStringLiteral("sleep 0.1"),
                             QStringLiteral("key Down Down Return")});
                QTest::qWait(2000);
            },
            [](const Capture& capture) -> QString {
                const auto heard = sounding(notesof(capture));
                if (heard.size() != 2) return QStringLiteral("expected 117 Hz, then 123 Hz");
                if (!near(heard[0].freqhz, 117, 1) || !near(heard[1].freqhz, 123, 1))
                    return QStringLiteral("wrong pitches");
                const double before = heard[0].endms - heard[0].startms;
                qInfo("the new mode is heard %.1f ms into the tune", before);
                // On a note boundary, about 0.7 s in (the keys' own timing varies).
                if (!near(before, 100 * std::round(before / 100), 8))
                    return QStringLiteral("not on a note boundary");
                if (before < 550 || before > 950)
                    return QStringLiteral("the change came %1 ms in").arg(before);
                if (!near(heard[1].startms, heard[0].endms, 1) ||
                    !near(heard[1].endms - heard[0].startms, 2000, 10))
                    return QStringLiteral("the tune is not whole");
                return {};
            });
    }

    // A tempo chosen in its dialog while Go! plays is heard from a step soon after it, with no
    // gap: the notes (each after a rest) come 200 ms apart, then, perhaps after one step of
    // each pace, 100 ms apart at twice the pace, every onset within 2 ms of its place.
    void tempochangeduringgo() {
        QTemporaryDir dir;
        const QByteArray letters = "qwertyuiopasdfghjklz";
        QByteArray text;
        for (char letter : letters) text += QByteArray(1, letter) + ' ';
        listento(
            {writefile(dir, text.trimmed())},
            [](RealApp&) {
                keysequence({QStringLiteral("key ctrl+g"), QStringLiteral("sleep 0.9"),
                             QStringLiteral("key alt+p"), QStringLiteral("sleep 0.2"),
                             QStringLiteral("key t"), QStringLiteral("sleep 0.4"),
                             QStringLiteral("key ctrl+a 2 0 0 Return")});
                QTest::qWait(3000);
            },
            [](const Capture& capture) -> QString {
                const auto heard = sounding(notesof(capture));
                if (heard.size() != 20) return QStringLiteral("expected 20 notes");
                for (std::size_t i = 0; i < 20; ++i) {
                    const double freq = 110 * std::pow(2.0, double(i) / 12);
                    if (!near(heard[i].freqhz, freq, freq * 0.005)) return QStringLiteral("wrong pitch");
                }
                std::size_t i = 0, slow = 0, fast = 0;
                for (; i + 1 < 20 && near(heard[i + 1].startms - heard[i].startms, 200, 2); ++i, ++slow)
                    if (!near(heard[i].endms - heard[i].startms, 100, 3))
                        return QStringLiteral("a slow note not 100 ms");
                // The change may come between a note and its rest: one step of each pace.
                if (i + 1 < 20 && near(heard[i + 1].startms - heard[i].startms, 150, 2)) ++i;
                for (; i + 1 < 20 && near(heard[i + 1].startms - heard[i].startms, 100, 2); ++i, ++fast)
                    if (!near(heard[i + 1].endms - heard[i + 1].startms, 50, 3))
                        return QStringLiteral("a fast note not 50 ms");
                qInfo("%zu notes at the plain tempo, %zu at twice it", slow, fast);
                if (i != 19) return QStringLiteral("the onsets are off both paces at note %1").arg(i + 1);
                if (slow < 4 || fast < 4) return QStringLiteral("the change came at note %1").arg(slow + 1);
                return {};
            });
    }

    // With Loop (chosen from the Play! menu by its key), Go! from the caret plays from the
    // caret to the end again and again, each round joining the last with no gap; Stop! ends
    // it. Then Octave Up moves a typed key an octave.
    void loopfromthecaretandtranspose() {
        QTemporaryDir dir;
        listento(
            {writefile(dir, "qwerty")},
            [](RealApp&) {
                keysequence({QStringLiteral("key alt+p"), QStringLiteral("sleep 0.2"),
                             QStringLiteral("key l"), QStringLiteral("sleep 0.2"),
                             QStringLiteral("key End Left Left Left"), QStringLiteral("key ctrl+shift+g"),
                             QStringLiteral("sleep 1.05"), QStringLiteral("key ctrl+t"),
                             QStringLiteral("sleep 0.3"), QStringLiteral("key ctrl+shift+Up"),
                             QStringLiteral("sleep 0.1"), QStringLiteral("key q")});
                QTest::qWait(500);
            },
            [](const Capture& capture) -> QString {
                const auto heard = sounding(notesof(capture));
                if (heard.size() < 10) return QStringLiteral("too few notes");
                const double round[] = {131, 139, 147};  // r t y
                const std::size_t tune = heard.size() - 1;
                if (tune < 9) return QStringLiteral("fewer than three rounds");
                for (std::size_t i = 0; i < tune; ++i) {
                    if (!near(heard[i].freqhz, round[i % 3], 2))
                        return QStringLiteral("wrong pitch in the loop");
                    if (!near(heard[i].startms - heard[0].startms, 100.0 * double(i), 4))
                        return QStringLiteral("note %1 off the 100 ms pace").arg(i + 1);
                    if (i + 1 < tune && !near(heard[i + 1].startms, heard[i].endms, 2))
                        return QStringLiteral("a gap after note %1").arg(i + 1);
                }
                if (!near(heard.back().freqhz, 220, 1))
                    return QStringLiteral("the typed q is not an octave up");
                return {};
            });
    }

    // The metronome (chosen from the Play! menu by its key) clicks on every fourth letter
    // step of Go!: each click and note is heard within 2 ms of where the same tune rendered
    // offline puts it, as the same measure finds them in both. With
    // it, Record! counts in a bar and takes its first step on the fifth click: a key held from
    // just before it is the first letter recorded, where without a count-in the recording
    // would begin with a second and a half of rests.
    void metronomeclicksandcountsin() {
        QTemporaryDir dir;
        const QByteArray text = "  q   q   q   q ";
        listento(
            {writefile(dir, text)},
            [&](RealApp& app) {
                keysequence(
                    {QStringLiteral("key alt+p"), QStringLiteral("sleep 0.2"), QStringLiteral("key m"),
                     QStringLiteral("sleep 0.2"), QStringLiteral("key ctrl+g"), QStringLiteral("sleep 1.9"),
                     QStringLiteral("key ctrl+End ctrl+r"), QStringLiteral("sleep 1.45"),
                     QStringLiteral("keydown a"), QStringLiteral("sleep 0.35"), QStringLiteral("keyup a"),
                     QStringLiteral("sleep 0.2"), QStringLiteral("key ctrl+t")});
                QTest::qWait(300);
                const QString kept = app.keptwork(QString());
                if (!kept.startsWith(QString::fromLatin1(text) + u'a'))
                    qWarning("recorded: \"%s\"", qPrintable(kept.mid(text.size())));
                QVERIFY2(kept.startsWith(QString::fromLatin1(text) + u'a'),
                         "the held a is not the first step recorded");
            },
            [&](const Capture& capture) -> QString {
                std::vector<float> rendered;
                rendertune(std::make_shared<const Tune>(tunesteps(std::u16string(text.begin(), text.end()),
                                                                  tuningof(Mode::Chromatic), 100, true)),
                           Voice::Sine, capture.samplerate, [&](const float* samples, std::size_t count) {
                               rendered.insert(rendered.end(), samples, samples + count);
                               return true;
                           });
                const Capture offline{capture.samplerate, rendered};
                const double first = firstsoundms(capture), offlinefirst = firstsoundms(offline);
                for (int k = 0; k < 4; ++k) {
                    const double click = onsetnear(capture, first + 400 * k, 20) - first;
                    const double note = onsetnear(capture, first + 400 * k + 200, 20) - first;
                    const double wantclick = onsetnear(offline, offlinefirst + 400 * k, 20) - offlinefirst;
                    const double wantnote =
                        onsetnear(offline, offlinefirst + 400 * k + 200, 20) - offlinefirst;
                    qInfo("beat %d: click %.2f ms, note %.2f ms from the first click; offline %.2f and %.2f",
                          k + 1, click, note, wantclick, wantnote);
                    if (!near(click, wantclick, 2)) return QStringLiteral("click %1 off its beat").arg(k + 1);
                    if (!near(note, wantnote, 2)) return QStringLiteral("note %1 off its step").arg(k + 1);
                    if (!near(click, 400 * k, 2))
                        return QStringLiteral("click %1 off the 400 ms beat").arg(k + 1);
                    if (!near(pitchnear(capture, first + note + 20, first + note + 80, 110), 110, 1))
                        return QStringLiteral("note %1 is not q").arg(k + 1);
                }
                return {};
            });
    }

    // In a line far wider than the window, the view follows the playing note: 4 s in, its
    // highlight is on screen.
    void viewfollowstheplayingnote() {
        ZIRPEL_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty(),
                       QStringLiteral("ImageMagick's import, to take screenshots"));
        QTemporaryDir dir;
        QByteArray line;
        for (int i = 0; i < 12; ++i) line += "1234567890";
        const QString path = writefile(dir, line);
        RealApp app;
        QVERIFY(app.start(QString(), {path}));
        app.keys({QStringLiteral("ctrl+g")});
        QTest::qWait(4000);  // at the 80th character: the window shows about 60
        const QString shot = dir.path() + QStringLiteral("/shot.png");
        RealApp::run(QStringLiteral("import"), {QStringLiteral("-window"), app.windowid(), shot});
        const QImage image(shot);
        QVERIFY(!image.isNull());
        int marked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > 150 && c.red() < 110 && c.green() > 90 && c.green() < 190) ++marked;
            }
        }
        QVERIFY2(marked > 20, "the playing note's highlight is not in view");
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
                if (!near(played.freqhz, 247, 1.5)) return QStringLiteral("playback is not g");
                const double length = played.endms - played.startms;
                const double notesplayed = std::round(length / 100);
                if (notesplayed < 2 || !near(length, notesplayed * 100, 6))
                    return QStringLiteral("played g for %1 ms").arg(length);
                return {};
            });
    }
};

QTEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
