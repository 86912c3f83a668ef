#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include "support/audioanalysis.h"
#include "support/realapp.h"
#include "support/required.h"
#include "support/soundcapture.h"

// A storm of random real key events into a real window: the program survives it, and no key
// stays held once every key is up or the window has lost the keyboard.
namespace {
const QStringList letters =
    QString::fromLatin1("qwertyuiopasdfghjklzxcvbnm").split(QString(), Qt::SkipEmptyParts);

// Sounds heard while a change is made with no letter key down; empty when silent.
QString heardonchange(RealApp& app) {
    SoundCapture capture;
    if (!capture.start()) return QStringLiteral("could not record");
    app.keys({QStringLiteral("BackSpace")});  // a change of the text: sounds every key held
    QTest::qWait(500);
    const auto notes = notesof(capture.stop());
    return notes.empty() ? QString() : describe(notes);
}
}  // namespace

class TestKeyStorm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ZIRPEL_REQUIRE(RealApp::available(),
                       QStringLiteral("a display and xdotool (run through scripts/with-test-services.sh)"));
        ZIRPEL_REQUIRE(SoundCapture::available(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
    }

    void stormleavesnokeyheld() {
        RealApp app;
        QVERIFY(app.start());
        RealApp::autorepeat(true);
        const int seconds = qEnvironmentVariableIntValue("ZIRPEL_KEYSTORM_SECONDS") > 0
                                ? qEnvironmentVariableIntValue("ZIRPEL_KEYSTORM_SECONDS")
                                : 60;
        QRandomGenerator random(20261213);
        QElapsedTimer storm;
        storm.start();
        int events = 0;
        QStringList down;  // letters held, at most three at a time as a player's hand would
        while (storm.elapsed() < seconds * 1000) {
            QStringList batch;
            for (int i = 0; i < 10; ++i, ++events) {
                const QString letter = letters[int(random.bounded(26))];
                switch (random.bounded(12)) {
                    case 0:
                    case 1:
                    case 2: batch << QStringLiteral("key") << letter; break;
                    case 3:
                    case 4:
                        if (down.size() >= 3) batch << QStringLiteral("keyup") << down.takeFirst();
                        batch << QStringLiteral("keydown") << letter;
                        down << letter;
                        break;
                    case 5:
                    case 6:
                        batch << QStringLiteral("keyup") << (down.isEmpty() ? letter : down.takeFirst());
                        break;
                    case 7:
                        batch << (random.bounded(2) ? QStringLiteral("keydown") : QStringLiteral("keyup"))
                              << QStringLiteral("shift");
                        break;
                    case 8:
                        batch << (random.bounded(2) ? QStringLiteral("keydown") : QStringLiteral("keyup"))
                              << QStringLiteral("space");
                        break;
                    case 9: batch << QStringLiteral("key") << QStringLiteral("ctrl+g"); break;
                    case 10: batch << QStringLiteral("key") << QStringLiteral("ctrl+t"); break;
                    case 11: batch << QStringLiteral("key") << QStringLiteral("ctrl+r"); break;
                }
                batch << QStringLiteral("sleep") << QStringLiteral("0.08");
            }
            RealApp::xdo(batch);
            QVERIFY2(app.running(),
                     qPrintable(QStringLiteral("the program ended after %1 events").arg(events)));
        }
        RealApp::autorepeat(false);
        QStringList allup{QStringLiteral("keyup")};
        allup << letters << QStringLiteral("shift") << QStringLiteral("space") << QStringLiteral("ctrl");
        RealApp::xdo(allup);
        // Let the program work off whatever the storm queued up, until it falls silent.
        QElapsedTimer settle;
        settle.start();
        bool silent = false;
        while (!silent && settle.elapsed() < 120000) {
            app.keys({QStringLiteral("ctrl+t")});
            SoundCapture capture;
            QVERIFY(capture.start());
            QTest::qWait(1000);
            silent = notesof(capture.stop()).empty();
        }
        QVERIFY2(silent, "still sounding two minutes after the storm");
        QVERIFY(app.running());
        qInfo("%d random key events in %d s", events, seconds);
        const QString heard = heardonchange(app);
        QVERIFY2(heard.isEmpty(), qPrintable(QStringLiteral("a key still sounds: ") + heard));
    }

    // A flood of 500 letters 1 ms apart while Go! plays (a child mashing the keyboard): the
    // window answers soon after the flood ends (a menu opens), not after sounding each key
    // for its 100 ms, and every letter is in the text, in order.
    void afloodiscaughtupwith() {
        RealApp app;
        QVERIFY(app.start());
        app.type(QStringLiteral("qwertyuiop"));
        app.keys({QStringLiteral("ctrl+g")});
        QRandomGenerator random(2026);
        QString flood;
        for (int i = 0; i < 500; ++i) flood += letters[int(random.bounded(26))];
        RealApp::xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), flood});
        QElapsedTimer answered;
        answered.start();
        const auto shown = [&] {
            return RealApp::run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(app.pid())})
                .split(u'\n', Qt::SkipEmptyParts)
                .size();
        };
        const int before = shown();
        app.keys({QStringLiteral("alt+f")});
        while (shown() == before && answered.elapsed() < 60000) QThread::msleep(5);
        qInfo("the File menu opened %lld ms after the flood", answered.elapsed());
        QVERIFY2(answered.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(answered.elapsed())));
        app.keys({QStringLiteral("Escape")});
        QCOMPARE(app.keptwork(QStringLiteral("qwertyuiop") + flood), QStringLiteral("qwertyuiop") + flood);
    }

    void losingthekeyboardreleaseskeys() {
        RealApp app;
        QVERIFY(app.start());
        app.keydown(QStringLiteral("q"));
        app.keydown(QStringLiteral("shift"));
        QTest::qWait(300);
        // The keyboard goes to another window; the keys come up while it is there.
        const QString root =
            RealApp::run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("0"),
                          QStringLiteral("--name"), QStringLiteral(".*")})
                .split(u'\n')
                .value(0);
        RealApp::xdo({QStringLiteral("windowfocus"), root.isEmpty() ? QStringLiteral("0") : root});
        QTest::qWait(300);
        app.keyup(QStringLiteral("q"));
        app.keyup(QStringLiteral("shift"));
        app.focus();
        const QString heard = heardonchange(app);
        QVERIFY2(heard.isEmpty(),
                 qPrintable(QStringLiteral("a key released elsewhere still sounds: ") + heard));
    }
};

QTEST_GUILESS_MAIN(TestKeyStorm)
#include "tst_keystorm.moc"
