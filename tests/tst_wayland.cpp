#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "document/snapshot.h"
#include "support/audioanalysis.h"
#include "support/realapp.h"
#include "support/required.h"
#include "support/soundcapture.h"
#include "tone/tuning.h"

// The program on a headless Wayland compositor (sway, started by
// scripts/with-test-services.sh), typed into through the virtual-keyboard protocol
// (zirpel-testkeyboard) and heard at the private test sound server: as a native Wayland client, or, with
// ZIRPEL_TEST_QPA=xcb, as an X11 client of the compositor's XWayland, as on a Wayland
// desktop without Qt's Wayland plugin.
namespace {
QString display() { return qEnvironmentVariable("ZIRPEL_TEST_WAYLAND_DISPLAY"); }
QString swaysocket() { return qEnvironmentVariable("ZIRPEL_TEST_SWAYSOCK"); }
bool throughxwayland() { return qEnvironmentVariable("ZIRPEL_TEST_QPA") == QStringLiteral("xcb"); }
QString xwaylanddisplay() { return qEnvironmentVariable("ZIRPEL_TEST_XWAYLAND_DISPLAY"); }

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), display());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Keys through a new virtual keyboard with a whole US keymap (the tests' own, which takes
// wtype's arguments: "-P a -s 1000 -p a"). Its first key reaches the window only as part of
// the keyboard's arrival (the protocol's enter event lists it as held, and no client takes a
// held key for a press), so every run begins with a Shift that does nothing.
void typekeys(const QString& arguments) {
    QProcess keyboard;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), display());
    keyboard.setProcessEnvironment(environment);
    keyboard.start(QStringLiteral(ZIRPEL_TEST_KEYBOARD),
                   (QStringLiteral("-k Shift_L -s 300 ") + arguments).split(u' ', Qt::SkipEmptyParts));
    const bool finished = keyboard.waitForFinished(60000);
    QVERIFY2(finished && keyboard.exitStatus() == QProcess::NormalExit && keyboard.exitCode() == 0,
             qPrintable(QStringLiteral("the test keyboard failed on \"%1\": %2")
                            .arg(arguments, QString::fromLocal8Bit(keyboard.readAllStandardError()))));
}

std::vector<HeardNote> sounding(const std::vector<HeardNote>& notes) {
    std::vector<HeardNote> out;
    for (const HeardNote& n : notes) {
        // A note split by a boundary the analysis saw inside it is one note.
        if (n.freqhz <= 0) continue;
        if (!out.empty() && std::fabs(out.back().freqhz - n.freqhz) < 1.5 && n.startms - out.back().endms < 2)
            out.back().endms = n.endms;
        else
            out.push_back(n);
    }
    return out;
}

// The program, with folders of its own, on the compositor.
class WaylandApp {
public:
    ~WaylandApp() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool start() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (throughxwayland()) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), xwaylanddisplay());
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), display());
            environment.remove(QStringLiteral("DISPLAY"));
        }
        environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("none"));
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        environment.insert(QStringLiteral("PULSE_SERVER"),
                           QStringLiteral("unix:") + runtime + QStringLiteral("/pulse/native"));
        environment.insert(QStringLiteral("HOME"), home_.path());
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = home_.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(folder);
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(name), folder);
        }
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(ZIRPEL_PROGRAM), {});
        if (!process_.waitForStarted(10000)) return false;
        // Shown once the compositor has it in its tree; a new window has the keyboard.
        QElapsedTimer waited;
        waited.start();
        while (!run(QStringLiteral("swaymsg"),
                    {QStringLiteral("-s"), swaysocket(), QStringLiteral("-t"), QStringLiteral("get_tree")})
                    .contains(QStringLiteral("\"Zirpel!\""))) {
            if (waited.elapsed() > 15000) return false;
            QTest::qWait(20);
        }
        QTest::qWait(300);
        return true;
    }
    // Work left unsaved by an earlier run that ended without removing its copy: offered back
    // as the program starts.
    void leaveunsavedwork(const QString& text) {
        const QString folder = home_.filePath(QStringLiteral("xdg_state_home/zirpeleditor"));
        QDir().mkpath(folder);
        Snapshot snapshot;
        snapshot.text = text;
        snapshot.taken = QDateTime::currentDateTimeUtc();
        QFile file(folder + QStringLiteral("/earlier.snapshot"));
        if (file.open(QIODevice::WriteOnly)) file.write(encodesnapshot(snapshot));
    }
    bool running() const { return process_.state() == QProcess::Running; }
    // What the program wrote to its output so far.
    QString output() { return QString::fromUtf8(process_.readAll()); }
    // The text as the program's copy of unsaved work keeps it, once it holds `expected`.
    QString keptwork(const QString& expected) { return keptworkin(home_.path(), expected); }

private:
    QTemporaryDir home_;
    QProcess process_;
};
}  // namespace

class TestWayland : public QObject {
    Q_OBJECT

    // Types `keys` into a new window while listening; `check` says what is wrong with what
    // was heard (and the window), or nothing. A loaded machine's sound server can still lose
    // a moment of audio, so it may try once more.
    template <typename Check>
    void listen(const QString& keys, Check check) {
        QString failure;
        {
            WaylandApp app;
            QVERIFY(app.start());
            SoundCapture capture;
            QVERIFY(capture.start());
            typekeys(keys);
            const auto heard = sounding(notesof(capture.stop()));
            failure = check(app, heard);
            if (failure.isEmpty()) return;
        }
        QFAIL(qPrintable(failure));
    }

private slots:
    void initTestCase() {
        ZIRPEL_REQUIRE(!display().isEmpty() && QFile::exists(display()) && !swaysocket().isEmpty(),
                       QStringLiteral("a Wayland compositor (run through scripts/with-test-services.sh)"));
        if (throughxwayland())
            ZIRPEL_REQUIRE(
                !xwaylanddisplay().isEmpty(),
                QStringLiteral("the compositor's XWayland (run through scripts/with-test-services.sh)"));
        ZIRPEL_REQUIRE(SoundCapture::available(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
    }

    // Every letter typed is heard at its pitch, in order, and lands in the box in order; the
    // program says nothing about its window's place, which a Wayland client cannot choose.
    void everyletterisheardandlands() {
        const QString letters = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
        listen(QStringLiteral("-d 150 ") + letters,
               [&](WaylandApp& app, const std::vector<HeardNote>& heard) {
                   if (app.keptwork(letters) != letters)
                       return QStringLiteral("the box holds %1").arg(app.keptwork(letters));
                   const QString said = app.output();
                   if (said.contains(QStringLiteral("qt.qpa")))
                       return QStringLiteral("the program said: ") + said;
                   if (heard.size() != std::size_t(letters.size()))
                       return QStringLiteral("expected 26 notes");
                   const Tuning chromatic;
                   for (std::size_t i = 0; i < heard.size(); ++i) {
                       const double expected = chromatic.notefreq(letters[qsizetype(i)].unicode());
                       if (std::fabs(heard[i].freqhz - expected) > expected * 0.005)
                           return QStringLiteral("note %1 at the wrong pitch").arg(i);
                       if (std::fabs(heard[i].endms - heard[i].startms - 100) > 8)
                           return QStringLiteral("note %1 not 100 ms long").arg(i);
                   }
                   return QString();
               });
    }

    // A held key sounds while it is held (its first note, and from the first repeat on);
    // two keys held together both sound.
    void heldkeysandchords() {
        listen(QStringLiteral("-P a -s 1000 -p a -s 400 -P q -P p -s 600 -p p -p q"),
               [](WaylandApp&, const std::vector<HeardNote>& heard) {
                   const Tuning chromatic;
                   double ams = 0, qms = 0, pms = 0;
                   for (const HeardNote& n : heard) {
                       const double length = n.endms - n.startms;
                       if (std::fabs(n.freqhz - chromatic.notefreq(u'a')) < 2) ams += length;
                       if (std::fabs(n.freqhz - chromatic.notefreq(u'q')) < 2) qms += length;
                       if (std::fabs(n.freqhz - chromatic.notefreq(u'p')) < 2) pms += length;
                   }
                   // Its first note, then from the compositor's key repeat (250 ms) to its
                   // release, as with a key held on X11: the notes of the repeats join.
                   if (ams < 1000 - 250 || ams > 1000 + 120)
                       return QStringLiteral("a held 1 s sounded %1 ms").arg(ams);
                   if (qms < 200 || pms < 200)
                       return QStringLiteral("the chord: q %1 ms, p %2 ms").arg(qms).arg(pms);
                   return QString();
               });
    }

    // Go!'s highlight shows on the screen and follows the tune.
    void gohighlightsandfollows() {
        WaylandApp app;
        QVERIFY(app.start());
        const QString text = QStringLiteral("qwertyuiopasdfghjkl");
        typekeys(QStringLiteral("-d 20 ") + text);
        QCOMPARE(app.keptwork(text), text);
        typekeys(QStringLiteral("-M ctrl g -m ctrl"));
        QTemporaryDir dir;
        // Where the highlight's colour lies on the screen: how much of it, and its middle (the
        // compositor's blue window border is darker).
        const auto highlight = [&](const QString& name, int& marked, double& middle) {
            const QString shot = dir.filePath(name);
            run(QStringLiteral("grim"), {shot});
            const QImage image(shot);
            QVERIFY(!image.isNull());
            marked = 0;
            double sum = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.blue() > 180 && c.red() < 110 && c.green() > 90 && c.green() < 190) {
                        ++marked;
                        sum += x;
                    }
                }
            }
            middle = marked ? sum / marked : 0;
        };
        int early = 0, later = 0;
        double earlyat = 0, laterat = 0;
        QTest::qWait(300);
        highlight(QStringLiteral("early.png"), early, earlyat);
        QTest::qWait(800);
        highlight(QStringLiteral("later.png"), later, laterat);
        QVERIFY2(early > 20 && later > 20,
                 qPrintable(QStringLiteral("highlight: %1 and %2 pixels").arg(early).arg(later)));
        // Eight letters on, a few dozen pixels to the right.
        QVERIFY2(laterat - earlyat > 20,
                 qPrintable(QStringLiteral("from x %1 to x %2").arg(earlyat).arg(laterat)));
    }

    // Record! writes the held letter each step, then spaces. A step with a held letter lasts
    // its rest and the letter's live note (200 ms); an X server repeats a held key as presses
    // that type it, each sounding 100 ms more, so under XWayland (as on X11) fewer steps fit.
    void recordwritestheheldletter() {
        WaylandApp app;
        QVERIFY(app.start());
        typekeys(QStringLiteral("-M ctrl r -m ctrl -P q -s 700 -p q -s 300 -M ctrl t -m ctrl"));
        QTest::qWait(2500);
        const QString kept = app.keptwork(QString());
        const QString held = throughxwayland() ? QStringLiteral("qq") : QStringLiteral("qqqq");
        QVERIFY2(kept.startsWith(held) && kept.endsWith(u' ') &&
                     kept.count(u'q') + kept.count(u' ') == kept.size(),
                 qPrintable(kept));
    }

    // The menus open from the keyboard: Alt+M, then Major chosen with the arrow keys; w is
    // then the scale's second degree.
    void menusanswertothekeyboard() {
        WaylandApp app;
        QVERIFY(app.start());
        typekeys(QStringLiteral("-M alt m -m alt -s 300 -k Down -k Down -s 100 -k Return"));
        SoundCapture capture;
        QVERIFY(capture.start());
        typekeys(QStringLiteral("w"));
        const auto heard = sounding(notesof(capture.stop()));
        Tuning major;
        major.applymode(Mode::Major);
        QVERIFY2(heard.size() == 1 && std::fabs(heard[0].freqhz - major.notefreq(u'w')) < 2,
                 qPrintable(describe(heard)));
        QCOMPARE(app.keptwork(QStringLiteral("w")), QStringLiteral("w"));
    }

    // Every menu opens from the keyboard with its first item lit, and its items are chosen
    // there: Alt+V then Square (the next letter sounds as a square wave, its third harmonic a
    // third of its fundamental), Alt+P then Go! (the text plays again).
    void everymenuanswerstothekeyboard() {
        WaylandApp app;
        QVERIFY(app.start());
        SoundCapture capture;
        QVERIFY(capture.start());
        typekeys(
            QStringLiteral("q -s 300 -M alt v -m alt -s 300 -k Down -s 100 -k Return -s 300 w -s 300 "
                           "-M alt p -m alt -s 300 -k Return -s 600"));
        const Capture heard = capture.stop();
        const auto notes = sounding(notesof(heard));
        Tuning tuning;
        const double q = tuning.notefreq(u'q'), w = tuning.notefreq(u'w');
        const double expected[] = {q, w, q, w};
        QVERIFY2(notes.size() == 4, qPrintable(describe(notes)));
        for (std::size_t i = 0; i < 4; ++i)
            QVERIFY2(std::fabs(notes[i].freqhz - expected[i]) < expected[i] * 0.01,
                     qPrintable(describe(notes)));
        const auto third = [&](const HeardNote& note, double hz) {
            const std::vector<double> db = spectrumdb(heard, note.startms + 10, 4096);
            const double bin = double(heard.samplerate) / 4096;
            const auto level = [&](double f) {
                const long k = std::lround(f / bin);
                return *std::max_element(db.begin() + k - 2, db.begin() + k + 3);
            };
            return level(3 * hz) - level(hz);
        };
        QVERIFY2(third(notes[0], q) < -40, "the first letter is not a sine");
        QVERIFY2(std::fabs(third(notes[1], w) + 9.5) < 2, "the letter after Square is not a square wave");
        QCOMPARE(app.keptwork(QStringLiteral("qw")), QStringLiteral("qw"));
    }

    // The unsaved-changes question answers to the keyboard: Alt+F, Exit, and Escape takes it
    // back (the program runs on with its text); Alt+F, Exit, Save is the default, and the
    // file dialog that follows is left with Escape: nothing is lost, the program runs on, and
    // the keys type into the text again.
    void theunsavedquestionanswerstothekeyboard() {
        WaylandApp app;
        QVERIFY(app.start());
        typekeys(QStringLiteral("qw"));
        QCOMPARE(app.keptwork(QStringLiteral("qw")), QStringLiteral("qw"));
        const QString exit = QStringLiteral("-M alt f -m alt -s 300") +
                             QStringLiteral(" -k Down").repeated(7) +
                             QStringLiteral(" -s 100 -k Return -s 700 ");
        typekeys(exit + QStringLiteral("-k Escape -s 700"));
        QVERIFY2(app.running(), "Escape ended the program");
        // The dialog left, the program says the file was not saved; Return takes that.
        typekeys(exit + QStringLiteral("-k Return -s 1200 -k Escape -s 700 -k Return -s 500"));
        QVERIFY2(app.running(), "Save, then leaving its dialog, ended the program");
        typekeys(QStringLiteral("e"));
        QCOMPARE(app.keptwork(QStringLiteral("qwe")), QStringLiteral("qwe"));
    }

    // The question about work left unsaved by an earlier run answers to the keyboard: Alt+R
    // recovers it into the window, where typing goes on at its end.
    void therecoveryquestionanswerstothekeyboard() {
        WaylandApp app;
        app.leaveunsavedwork(QStringLiteral("zxc"));
        QVERIFY(app.start());
        QTest::qWait(700);
        typekeys(QStringLiteral("-M alt r -m alt -s 700 -M ctrl -k End -m ctrl -s 100 v"));
        QCOMPARE(app.keptwork(QStringLiteral("zxcv")), QStringLiteral("zxcv"));
    }
};

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
