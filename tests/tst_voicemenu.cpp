#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/qtkeystate.h"
#include "export/midifile.h"
#include "support/fakedialogs.h"
#include "support/fakeinstruments.h"
#include "support/fakes.h"
#include "support/soundfile.h"
#include "support/windowfixture.h"
#include "ui/dialogs/instrumentdialog.h"
#include "ui/window/zirpel.h"

// The Voice menu's instruments on the offscreen platform, with an instrument service of the
// test's own: what is chosen, what is remembered, and what happens when a font fails, as
// the menu shows and passes it on.

class TestVoiceMenu : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    FakeInstruments instruments_;
    std::unique_ptr<QSettings> settings_;
    WindowFixture window_;
    FakeTones& tones_ = window_.tones;
    FakeDialogs& dialogs_ = window_.dialogs;

    Zirpel& w() { return window_.w(); }
    QAction* act(const char* name) { return window_.act(name); }
    void open() {
        window_.close();
        settings_ =
            std::make_unique<QSettings>(home_.filePath(QStringLiteral("z.conf")), QSettings::IniFormat);
        window_.open([this](Zirpel& window) {
            window.remember(*settings_);
            window.useinstruments(instruments_);
        });
        // The remembered instrument is chosen once the window has been painted.
        const std::size_t before = instruments_.chosen.size();
        if (settings_->value(QStringLiteral("voice")).toString() == QStringLiteral("instrument"))
            QTRY_COMPARE(instruments_.chosen.size(), before + 1);
    }
    // The voice items checked, by name.
    QStringList checked() {
        QStringList names;
        for (QAction* item : act("mnuvoice")->menu()->actions())
            if (item->isChecked()) names << item->objectName();
        return names;
    }

private slots:
    void init() {
        tones_ = FakeTones();
        instruments_ = FakeInstruments();
        dialogs_ = FakeDialogs();
        QFile::remove(home_.filePath(QStringLiteral("z.conf")));
        open();
    }
    void cleanup() {
        window_.close();
        settings_.reset();
    }

    // An instrument from the short list plays every note from its bank, the letters of the
    // current mode rendered first; a new mode asks for its letters; the choice outlives the run.
    void choosinganinstrument() {
        QVERIFY(!act("mnunoinstruments")->isVisible());
        act("mnuinstrument_organ")->trigger();
        QCOMPARE(instruments_.chosen.size(), std::size_t(1));
        QCOMPARE(instruments_.chosen[0].first, instruments_.font);
        QCOMPARE(instruments_.chosen[0].second.program, 19);
        QCOMPARE(tones_.voice, Voice::Instrument);
        QVERIFY(tones_.bank != nullptr);
        QCOMPARE(instruments_.wanted, letterfrequencies(w().tuning()));
        QCOMPARE(checked(), QStringList{QStringLiteral("mnuinstrument_organ")});

        instruments_.wanted.clear();
        act("mnuwholetone")->trigger();
        QCOMPARE(instruments_.wanted, letterfrequencies(w().tuning()));

        open();  // the next run
        QCOMPARE(tones_.voice, Voice::Instrument);
        QCOMPARE(instruments_.chosen.back().second.program, 19);
        QCOMPARE(checked(), QStringList{QStringLiteral("mnuinstrument_organ")});
        QCOMPARE(w().mode(), Mode::Chromatic);  // the Mode is not remembered

        act("mnusquare")->trigger();
        open();
        QCOMPARE(tones_.voice, Voice::Square);
        QCOMPARE(instruments_.chosen.size(), std::size_t(2));
    }

    // A font that cannot be loaded is said in a message, and the voice before plays on:
    // chosen as the instrument's font, or through SoundFont... with no instrument playing.
    void afontthatfails() {
        act("mnusquare")->trigger();
        instruments_.failing = instruments_.font;
        act("mnuinstrument_piano")->trigger();
        QTRY_COMPARE(tones_.voice, Voice::Square);
        QCOMPARE(dialogs_.messages.size(), 1);
        QVERIFY2(dialogs_.messages[0].contains(QStringLiteral("is not a SoundFont")),
                 qPrintable(dialogs_.messages[0]));
        QCOMPARE(checked(), QStringList{QStringLiteral("mnusquare")});
        QCOMPARE(settings_->value(QStringLiteral("voice")).toString(), QStringLiteral("square"));

        // An instrument plays; a broken font chosen for it leaves it on the font it had.
        instruments_.failing.clear();
        act("mnuinstrument_piano")->trigger();
        const auto bank = tones_.bank;
        instruments_.failing = "/tmp/broken.sf2";
        dialogs_.soundfonts << QStringLiteral("/tmp/broken.sf2");
        act("mnusoundfont")->trigger();
        QTRY_COMPARE(dialogs_.messages.size(), 2);
        QCOMPARE(tones_.voice, Voice::Instrument);
        QCOMPARE(tones_.bank, bank);
        QCOMPARE(w().soundfont(), QString());
        QCOMPARE(checked(), QStringList{QStringLiteral("mnuinstrument_piano")});
    }

    // No font on the system: the instruments are greyed and the menu says why; a font
    // chosen through SoundFont... makes them available and is remembered.
    void nofontinstalled() {
        instruments_.font.clear();
        open();
        QVERIFY(act("mnunoinstruments")->isVisible());
        QVERIFY(!act("mnunoinstruments")->isEnabled());
        QVERIFY(!act("mnuinstrument_piano")->isEnabled());
        QVERIFY(!act("mnumoreinstruments")->isEnabled());
        QVERIFY(act("mnusoundfont")->isEnabled());
        dialogs_.soundfonts << QStringLiteral("/home/me/mine.sf2");
        act("mnusoundfont")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(act("mnuinstrument_piano")->isEnabled());
        QVERIFY(!act("mnunoinstruments")->isVisible());
        act("mnuinstrument_piano")->trigger();
        QCOMPARE(instruments_.chosen.back().first, std::string("/home/me/mine.sf2"));
        open();
        QCOMPARE(instruments_.chosen.back().first, std::string("/home/me/mine.sf2"));
        QCOMPARE(tones_.voice, Voice::Instrument);
    }

    // More Instruments... lists every preset of the font; the filter narrows the list and
    // the one picked becomes the voice, shown checked on the item itself.
    void moreinstruments() {
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<InstrumentDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("instrumentlist"));
            QTRY_COMPARE(list->count(), 3);
            dialog->findChild<QLineEdit*>(QStringLiteral("instrumentfilter"))
                ->setText(QStringLiteral("detuned"));
            int shown = 0;
            for (int row = 0; row < list->count(); ++row) {
                if (!list->item(row)->isHidden()) {
                    ++shown;
                    list->setCurrentRow(row);
                }
            }
            QCOMPARE(shown, 1);
            QVERIFY(list->currentItem()->text().startsWith(QStringLiteral("008:004")));
            dialog->accept();
        });
        act("mnumoreinstruments")->trigger();
        QCOMPARE(instruments_.chosen.back().second.bank, 8);
        QCOMPARE(instruments_.chosen.back().second.program, 4);
        QCOMPARE(checked(), QStringList{QStringLiteral("mnumoreinstruments")});
    }

    // Export renders with the instrument's notes, and a MIDI file names the instrument.
    void exportuseswiththevoice() {
        act("mnuinstrument_piano")->trigger();
        w().textbox().setText(u"q");
        QTemporaryDir out;
        dialogs_.exportnames << out.filePath(QStringLiteral("q.wav"))
                             << out.filePath(QStringLiteral("q.mid"));
        act("mnuexport")->trigger();
        const Capture sound = readsoundfile(out.filePath(QStringLiteral("q.wav")));
        QVERIFY(sound.samples.size() >= 4800);
        // The fake bank's notes are a flat 0.25, unlike any sine.
        for (std::size_t i = 0; i < 4800; i += 480) QVERIFY(std::fabs(sound.samples[i] - 0.25f) < 1e-3f);
        act("mnuexport")->trigger();
        QFile midi(out.filePath(QStringLiteral("q.mid")));
        QVERIFY(midi.open(QIODevice::ReadOnly));
        QVERIFY(midi.readAll().contains(QByteArray("\x00\xc0\x00", 3)));  // program change to 0 at the start
    }
};

QTEST_MAIN(TestVoiceMenu)
#include "tst_voicemenu.moc"
