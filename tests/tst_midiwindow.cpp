#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/qtkeystate.h"
#include "support/fakedialogs.h"
#include "support/fakes.h"
#include "support/windowfixture.h"
#include "ui/window/zirpel.h"

// The window's MIDI on the offscreen platform: notes that come in played as letter keys, and
// the ports opened, closed and remembered as the user chooses, against a fake MIDI service.
namespace {
class FakeMidi : public MidiService {
public:
    std::vector<std::string> ports{"synth:midi_in"};
    std::string failwith;  // when set, opening fails with this reason
    bool outputopen = false, inputopen = false;
    std::string destination, source;
    int channel = 0;
    bool midionly = false;
    NoteHandler handler;

    std::vector<std::string> destinations(std::string& error) override {
        error = failwith;
        return failwith.empty() ? ports : std::vector<std::string>{};
    }
    std::vector<std::string> sources(std::string& error) override { return destinations(error); }
    bool openoutput(const std::string& to, int ch, bool only, std::string& error) override {
        if (!failwith.empty()) return error = failwith, false;
        outputopen = true, destination = to, channel = ch, midionly = only;
        return true;
    }
    void closeoutput() override { outputopen = false; }
    bool openinput(const std::string& from, NoteHandler h, std::string& error) override {
        if (!failwith.empty()) return error = failwith, false;
        inputopen = true, source = from, handler = std::move(h);
        return true;
    }
    void closeinput() override { inputopen = false; }
};
}  // namespace

class TestMidiWindow : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    FakeMidi midi_;
    std::unique_ptr<QSettings> settings_;
    WindowFixture window_;
    FakeTones& tones_ = window_.tones;
    FakeDialogs& dialogs_ = window_.dialogs;

    Zirpel& w() { return window_.w(); }
    QString text() { return window_.text(); }
    QAction* act(const char* name) { return window_.act(name); }
    void open() {
        window_.close();
        settings_ =
            std::make_unique<QSettings>(home_.filePath(QStringLiteral("z.conf")), QSettings::IniFormat);
        window_.open([this](Zirpel& window) {
            window.remember(*settings_);
            window.usemidi(midi_);
        });
    }

private slots:
    void init() {
        tones_ = FakeTones();
        midi_ = FakeMidi();
        dialogs_ = FakeDialogs();
        QFile::remove(home_.filePath(QStringLiteral("z.conf")));
        open();
    }
    void cleanup() {
        window_.close();
        settings_.reset();
    }

    void menuitemsareinplay() {
        const QList<QAction*> items = act("mnuplay")->menu()->actions();
        QVERIFY(items.contains(act("mnumidiout")));
        QVERIFY(items.contains(act("mnumidiin")));
        QVERIFY(act("mnumidiout")->isEnabled());
        // Go!, Stop! and Record! keep their places.
        QCOMPARE(items.indexOf(act("mnugo")), 0);
        QCOMPARE(items.indexOf(act("mnurecord")), 2);
    }

    void notesplaytheirletters_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("note");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("heardhz");
        QTest::addColumn<int>("transpose");
        QTest::newRow("q") << "mnuchromatic" << 45 << "q" << 110 << 0;
        QTest::newRow("m") << "mnuchromatic" << 70 << "m" << 466 << 0;
        QTest::newRow("shift in whole tone") << "mnuwholetone" << 46 << "Q" << 117 << 0;
        QTest::newRow("no letter's note") << "mnuchromatic" << 30 << "" << 0 << 0;
        QTest::newRow("major r") << "mnumajor" << 50 << "r" << 147 << 0;
        // Transposed, a note plays the letter that now sounds it.
        QTest::newRow("q an octave up") << "mnuchromatic" << 57 << "q" << 220 << 12;
        QTest::newRow("q's old note, an octave up") << "mnuchromatic" << 45 << "" << 0 << 12;
        QTest::newRow("major r, a tone down") << "mnumajor" << 48 << "r" << 131 << -2;
    }
    void notesplaytheirletters() {
        QFETCH(QString, mode);
        QFETCH(int, note);
        QFETCH(QString, typed);
        QFETCH(int, heardhz);
        QFETCH(int, transpose);
        w().practice().settranspose(transpose);
        act(mode.toLatin1().constData())->trigger();
        w().playmidinote(note, true);
        w().playmidinote(note, false);
        QCOMPARE(text(), typed);
        if (heardhz)
            QCOMPARE(tones_.freqs(), std::vector<int>{heardhz});
        else
            QVERIFY(tones_.calls.empty());
    }

    void aheldnoterepeatsandrecords() {
        act("mnurecord")->trigger();
        w().playmidinote(45, true);
        // Held, the note goes on sounding as a held key does, and the recording writes it.
        QTest::qWait(400);
        const std::vector<int> freqs = tones_.freqs();
        // Only the 110s of q are counted, because a recording tick sounds a 20 Hz tone of its own.
        // Three is a loose lower bound that a slow timer can still meet in 400 ms.
        const auto sounded = std::count(freqs.begin(), freqs.end(), 110);
        QVERIFY2(sounded >= 3, qPrintable(QString::number(sounded)));
        w().playmidinote(45, false);
        act("mnustop")->trigger();
        QVERIFY(text().contains(QLatin1Char('q')));
        // Let go, it neither sounds nor repeats any more.
        tones_.calls.clear();
        QTest::qWait(200);
        QVERIFY(tones_.calls.empty());
    }

    void notelaterinanothermodeendsitsownletter() {
        w().playmidinote(45, true);
        act("mnuwholetone")->trigger();
        // The release arrives under another mode than the press. Were the letter still taken as
        // held, its repeats would fill the emptied call list during the wait.
        w().playmidinote(45, false);
        tones_.calls.clear();
        QTest::qWait(150);
        QVERIFY(tones_.calls.empty());  // released, no repeat left over
    }

    void choiceopensportsandisremembered() {
        MidiChoice choice;
        choice.output = true;
        choice.destination = QStringLiteral("synth:midi_in");
        choice.channel = 10;
        choice.midionly = true;
        choice.input = true;
        QVERIFY(w().applymidi(choice));
        QVERIFY(midi_.outputopen && midi_.inputopen);
        QCOMPARE(midi_.destination, std::string("synth:midi_in"));
        QCOMPARE(midi_.channel, 10);
        QVERIFY(midi_.midionly);
        // A note coming in is played through the window.
        midi_.handler(45, true);
        midi_.handler(45, false);
        QCOMPARE(text(), QStringLiteral("q"));

        // The next run has the same choice.
        window_.close();
        settings_->sync();
        open();
        QCOMPARE(w().midichoice(), choice);

        // Turned off, the ports close.
        choice.output = choice.input = false;
        QVERIFY(w().applymidi(choice));
        QVERIFY(!midi_.outputopen && !midi_.inputopen);
    }

    void portsthatcannotbehadaresaid() {
        midi_.failwith = "No JACK server is running";
        MidiChoice choice;
        choice.output = choice.input = true;
        QVERIFY(!w().applymidi(choice));
        // Both ports fail, yet the two reasons share one message, so the user has a single box to
        // dismiss.
        QCOMPARE(dialogs_.messages.size(), 1);
        QVERIFY(dialogs_.messages[0].contains(QStringLiteral("MIDI output: No JACK server")));
        QVERIFY(dialogs_.messages[0].contains(QStringLiteral("MIDI input: No JACK server")));
        // The typed keys still sound.
        QTest::keyClick(w().findChild<QPlainTextEdit*>(QStringLiteral("Text1")), Qt::Key_Q);
        QCOMPARE(tones_.freqs(), std::vector<int>{110});
    }
};

QTEST_MAIN(TestMidiWindow)
#include "tst_midiwindow.moc"
