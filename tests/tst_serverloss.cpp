#include <QtTest>
#include <chrono>

#include "platform/sdltoneservice.h"
#include "support/audioanalysis.h"
#include "support/required.h"
#include "support/soundcapture.h"
#include "tone/tuning.h"

// The sound server goes away while tones play, and comes back.
namespace {
using Clock = std::chrono::steady_clock;

bool soundserver(const char* action) {
    return QProcess::execute(qEnvironmentVariable("ZIRPEL_TEST_SOUND_SERVER"),
                             {QString::fromLatin1(action)}) == 0;
}
}  // namespace

class TestServerLoss : public QObject {
    Q_OBJECT
private slots:
    void keepspaceandrecovers() {
        ZIRPEL_REQUIRE(SoundCapture::available() && qEnvironmentVariableIsSet("ZIRPEL_TEST_SOUND_SERVER"),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        SdlToneService tones;
        QVERIFY(tones.waitforDevice(std::chrono::seconds(5)));
        for (int i = 0; i < 3; ++i) tones.Beep(330, 100);

        QVERIFY(soundserver("stop"));
        // The program keeps its pace without the server: every call takes its 100 ms.
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 20; ++i) tones.Beep(440 + i, 100);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        QVERIFY2(took >= 1999 && took < 2050, qPrintable(QString::number(took)));
        QVERIFY(!tones.isplaying());

        QVERIFY(soundserver("start"));
        // Sound comes back by itself while the program goes on playing.
        const Clock::time_point back = Clock::now();
        while (!tones.isplaying() && Clock::now() - back < std::chrono::seconds(10)) tones.Beep(550, 100);
        QVERIFY2(tones.isplaying(), "the device did not come back");
        qInfo("sound back %.0f ms after the server",
              std::chrono::duration<double, std::milli>(Clock::now() - back).count());

        QString heard;
        for (int attempt = 0; attempt < listeningAttempts; ++attempt) {
            SoundCapture capture;
            QVERIFY(capture.start());
            // Waking the sink for the recorder can hold up the stream for a moment.
            for (int i = 0; i < 3; ++i) tones.Beep(restfreqHz, 100);
            for (int freq : {220, 247, 262}) tones.Beep(freq, 100);
            const auto notes = notesof(capture.stop());
            heard = describe(notes);
            if (notes.size() == 3 && std::fabs(notes[0].freqHz - 220) < 2 &&
                std::fabs(notes[2].freqHz - 262) < 2)
                return;
        }
        QFAIL(qPrintable(QStringLiteral("after the server came back: ") + heard));
    }
};

QTEST_GUILESS_MAIN(TestServerLoss)
#include "tst_serverloss.moc"
