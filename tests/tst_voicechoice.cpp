#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "piece/voicechoice.h"
#include "support/fakedialogs.h"
#include "support/fakeinstruments.h"
#include "support/fakes.h"

// The voice choice without a window: which voice plays, what is remembered, and what plays
// when an instrument's font cannot be had.
namespace {
// What played before an instrument whose font fails.
enum class Before { Sine, Square, Instrument };
}  // namespace
Q_DECLARE_METATYPE(Before)

class TestVoiceChoice : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    FakeTones tones_;
    FakeInstruments instruments_;
    FakeDialogs dialogs_;
    Tuning tuning_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<VoiceChoice> voices_;

    // A run of the program: the settings as the last one left them.
    VoiceChoice& start() {
        voices_.reset();
        settings_.reset();  // written out before the next run reads them
        settings_ =
            std::make_unique<QSettings>(home_.filePath(QStringLiteral("z.conf")), QSettings::IniFormat);
        voices_ = std::make_unique<VoiceChoice>(tones_, tuning_, dialogs_);
        voices_->remember(*settings_);
        voices_->useinstruments(instruments_);
        return *voices_;
    }
    QString kept(const char* key) { return settings_->value(QString::fromLatin1(key)).toString(); }

private slots:
    void init() {
        tones_ = FakeTones();
        instruments_ = FakeInstruments();
        dialogs_ = FakeDialogs();
        tuning_ = Tuning();
        voices_.reset();
        settings_.reset();
        QFile::remove(home_.filePath(QStringLiteral("z.conf")));
        start();
    }

    // An instrument whose font cannot be loaded is said once, and what played before plays on
    // and stays remembered: a voice of the program's own, or the instrument before on its font.
    void whatplayedbeforeplayson_data() {
        QTest::addColumn<Before>("before");
        QTest::newRow("Sine") << Before::Sine;
        QTest::newRow("Square") << Before::Square;
        QTest::newRow("an instrument") << Before::Instrument;
    }
    void whatplayedbeforeplayson() {
        QFETCH(Before, before);
        VoiceChoice& voices = *voices_;
        std::shared_ptr<const NoteBank> organ;
        if (before == Before::Square) voices.choosevoice(Voice::Square);
        if (before == Before::Instrument) {
            voices.chooseinstrument({0, 19, "Church Organ"});
            QCoreApplication::processEvents();
            organ = tones_.bank;
        }
        const Voice voice = tones_.voice;
        QSignalSpy told(&voices, &VoiceChoice::presetsready);
        if (before == Before::Instrument) {
            // The instrument moves to another font, which fails.
            instruments_.failing = "/fonts/broken.sf2";
            voices.choosesoundfont(QStringLiteral("/fonts/broken.sf2"));
        } else {
            instruments_.failing = instruments_.font;
            voices.chooseinstrument({0, 0, "Grand Piano"});
        }
        QTRY_COMPARE(dialogs_.messages.size(), 1);
        QVERIFY2(dialogs_.messages[0].contains(QStringLiteral("is not a SoundFont")),
                 qPrintable(dialogs_.messages[0]));
        QVERIFY(!told.isEmpty());
        QCOMPARE(tones_.voice, voice);
        QCOMPARE(voices.voice(), voice);
        QCOMPARE(kept("voice").toStdString(), std::string(nameofvoice(voice)));
        QCOMPARE(voices.soundfont(), QString());
        QCOMPARE(kept("soundfont"), QString());
        if (before == Before::Instrument) {
            QCOMPARE(tones_.bank, organ);
            QCOMPARE(voices.instrument()->program, 19);
            QCOMPARE(kept("instrument"), QStringLiteral("0:19"));
        } else {
            QVERIFY(!voices.instrument());
        }
    }

    // The instrument remembered is chosen again only when the window asks (once it shows);
    // Sine and Square are chosen again at once; the font chosen is kept.
    void aninstrumentisrememberedandrestored() {
        voices_->choosesoundfont(QStringLiteral("/home/me/mine.sf2"));
        QCoreApplication::processEvents();
        voices_->chooseinstrument({8, 4, "Detuned EP"});
        VoiceChoice& next = start();
        QVERIFY(next.restorepending());
        QCOMPARE(next.voice(), Voice::Sine);
        const std::size_t chosen = instruments_.chosen.size();
        next.restore();
        QVERIFY(!next.restorepending());
        QCOMPARE(instruments_.chosen.size(), chosen + 1);
        QCOMPARE(instruments_.chosen.back().first, std::string("/home/me/mine.sf2"));
        QCOMPARE(instruments_.chosen.back().second.bank, 8);
        QCOMPARE(instruments_.chosen.back().second.program, 4);
        QCOMPARE(tones_.voice, Voice::Instrument);
        next.restore();  // nothing more to restore
        QCOMPARE(instruments_.chosen.size(), chosen + 1);

        next.choosevoice(Voice::Square);
        VoiceChoice& third = start();
        QVERIFY(!third.restorepending());
        QCOMPARE(third.voice(), Voice::Square);
        QCOMPARE(tones_.voice, Voice::Square);
    }

    // With no font anywhere, an instrument cannot be chosen: it is said, and Sine plays on.
    void nofontnoinstrument() {
        instruments_.font.clear();
        VoiceChoice& voices = start();
        QVERIFY(!voices.havefont());
        voices.chooseinstrument({0, 0, "Grand Piano"});
        QCOMPARE(dialogs_.messages.size(), 1);
        QVERIFY(instruments_.chosen.empty());
        QCOMPARE(voices.voice(), Voice::Sine);
    }

    // A new tuning asks the instrument for its letters first, and only while one plays; the
    // notes Export is given are the instrument's, at the rate its bank was rendered at.
    void anewtuningandexport() {
        voices_->retuned();
        QVERIFY(instruments_.wanted.empty());
        QVERIFY(!voices_->sound().notes);
        voices_->chooseinstrument({0, 0, "Grand Piano"});
        instruments_.wanted.clear();
        tuning_.applymode(Mode::Major);
        voices_->retuned();
        QCOMPARE(instruments_.wanted, letterfrequencies(tuning_));
        const Sound sound = voices_->sound();
        QCOMPARE(sound.voice, Voice::Instrument);
        std::string error;
        QVERIFY(sound.notes(48000, {110}, error));
        QVERIFY(!sound.notes(44100, {110}, error));
        QVERIFY(!error.empty());
    }
};

QTEST_GUILESS_MAIN(TestVoiceChoice)
#include "tst_voicechoice.moc"
