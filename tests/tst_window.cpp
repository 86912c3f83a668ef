#include <sys/stat.h>

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "desktop/qtkeystate.h"
#include "export/midifile.h"
#include "export/musicxml.h"
#include "support/fakedialogs.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/machineguards.h"
#include "support/soundfile.h"
#include "support/windowfixture.h"
#include "ui/dialogs/qtdialogs.h"
#include "ui/look/readablestyle.h"
#include "ui/look/theme.h"
#include "ui/score/scoreview.h"
#include "ui/window/zirpel.h"

using namespace std::chrono_literals;

// The main window on the offscreen platform, with a fake tone service, the real key state,
// and the file dialog and message box replaced.
class TestWindow : public QObject {
    Q_OBJECT
    WindowFixture window_;
    FakeTones& tones_ = window_.tones;
    FakeDialogs& dialogs_ = window_.dialogs;
    QTemporaryDir dir_;

    Zirpel& w() { return window_.w(); }
    QPlainTextEdit* edit() { return window_.edit(); }
    QAction* act(const char* name) { return window_.act(name); }
    QString text() { return window_.text(); }
    void settext(const QString& t) { window_.settext(t); }
    QString file(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }
    void activate() {
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        edit()->setFocus();
    }

private slots:
    void init() {
        tones_.calls.clear();
        tones_.afterbeep = nullptr;
        dialogs_ = FakeDialogs();
        window_.open();
        activate();
    }
    void cleanup() { window_.close(); }

    void startstate() {
        QCOMPARE(w().windowTitle(), QStringLiteral("Zirpel!"));
        QCOMPARE(edit()->size(), QSize(457, 233));
        QCOMPARE(w().minimumSize(), w().maximumSize());  // cannot be resized
        QVERIFY(!(w().windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w().windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w().windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(edit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w().tuning().basefreq, 110);
        QCOMPARE(w().tuning().stepsize, std::int16_t(1));
        QVERIFY(!w().timer1().isEnabled());
        QVERIFY(!w().timer2().isEnabled());
        QVERIFY(text().isEmpty());
        QVERIFY(tones_.calls.empty());
    }

    void menutable() {
        struct Row {
            const char* name;
            const char* caption;
            const char* shortcut;
        };
        const QList<QPair<Row, QList<Row>>> table = {
            {{"mnufile", "File", ""},
             {{"mnuopen", "Open", "Ctrl+O"},
              {"mnurecent", "Open Recent", ""},
              {"mnusave", "Save", "Ctrl+S"},
              {"mnusaveas", "Save As", ""},
              {"mnuexport", "Export\u2026", ""},
              {"mnuprint", "Print\u2026", "Ctrl+P"},
              {"mnuclear", "Clear", "Ctrl+Q"},
              {"mnuexit", "Exit", ""}}},
            {{"mnumode", "Mode", ""},
             {{"mnuchromatic", "Chromatic", ""},
              {"mnuwholetone", "Whole Tone", ""},
              {"mnumajor", "Major", ""},
              {"mnuminor", "Minor", ""},
              {"mnuhar", "Harmonic minor", ""},
              {"mnuwordbased", "Word Based", ""}}},
            {{"mnuvoice", "Voice", ""},
             {{"mnusine", "Sine", ""},
              {"mnusquare", "Square", ""},
              {"mnuinstrument_piano", "Piano", ""},
              {"mnuinstrument_harpsichord", "Harpsichord", ""},
              {"mnuinstrument_musicbox", "Music Box", ""},
              {"mnuinstrument_vibraphone", "Vibraphone", ""},
              {"mnuinstrument_marimba", "Marimba", ""},
              {"mnuinstrument_organ", "Church Organ", ""},
              {"mnuinstrument_guitar", "Nylon Guitar", ""},
              {"mnuinstrument_violin", "Violin", ""},
              {"mnuinstrument_trumpet", "Trumpet", ""},
              {"mnuinstrument_flute", "Flute", ""},
              {"mnumoreinstruments", "More Instruments…", ""},
              {"mnusoundfont", "SoundFont…", ""},
              {"mnunoinstruments", "Instruments need FluidSynth", ""}}},
            {{"mnuplay", "Play!", ""},
             {{"mnugo", "Go!", "Ctrl+G"},
              {"mnustop", "Stop!", "Ctrl+T"},
              {"mnurecord", "Record!", "Ctrl+R"},
              {"mnumidiout", "MIDI Output\u2026", ""},
              {"mnumidiin", "MIDI Input\u2026", ""},
              {"mnugofromcaret", "Go! from Caret", "Ctrl+Shift+G"},
              {"mnuloop", "Loop", ""},
              {"mnumetronome", "Metronome", ""},
              {"mnucaretfollows", "Caret Follows Go!", ""},
              {"mnutempo", "Tempo (100 %)\u2026", ""},
              {"mnufaster", "Faster", "Ctrl+]"},
              {"mnuslower", "Slower", "Ctrl+["},
              {"mnutranspose", "Transpose (0)\u2026", ""},
              {"mnuoctaveup", "Octave Up", "Ctrl+Shift+Up"},
              {"mnuoctavedown", "Octave Down", "Ctrl+Shift+Down"},
              {"mnuwhereami", "Where Am I", "Ctrl+I"}}},
            {{"mnuview", "View", ""},
             {{"mnuscore", "Score", ""},
              {"mnugotoscore", "Go to Score", "F6"},
              {"mnuzoomin", "Zoom In", "Ctrl++"},
              {"mnuzoomout", "Zoom Out", "Ctrl+-"},
              {"mnuactualsize", "Actual Size", "Ctrl+0"},
              {"mnutheme", "Theme", ""},
              {"mnunotenames", "Note Names", ""}}},
            {{"mnuhelp", "Help", ""},
             {{"mnukeyboardmap", "Keyboard Map", "F1"},
              {"mnushortcuts", "Shortcuts", ""},
              {"mnuabout", "About", ""}}},
        };
        const QList<QAction*> top = w().menuBar()->actions();
        QCOMPARE(top.size(), table.size());
        auto caption = [](const QAction* a) { return QString(a->text()).remove(u'&'); };
        for (int i = 0; i < table.size(); ++i) {
            QCOMPARE(top[i]->objectName(), QString::fromLatin1(table[i].first.name));
            QCOMPARE(caption(top[i]), QString::fromLatin1(table[i].first.caption));
            QList<QAction*> items = top[i]->menu()->actions();
            // Separators only in the Voice menu (its own voices, the instruments, the fonts), in
            // the Play! menu (before the practice items), in the View menu (after the score,
            // before the theme) and before About.
            const auto separators =
                std::count_if(items.begin(), items.end(), [](QAction* a) { return a->isSeparator(); });
            const bool onebreak = top[i] == act("mnuplay") || top[i] == act("mnuhelp");
            const bool twobreaks = top[i] == act("mnuvoice") || top[i] == act("mnuview");
            QCOMPARE(separators, twobreaks ? 2 : onebreak ? 1 : 0);
            items.removeIf([](QAction* a) { return a->isSeparator(); });
            QCOMPARE(items.size(), table[i].second.size());
            for (int j = 0; j < items.size(); ++j) {
                const Row& row = table[i].second[j];
                QCOMPARE(items[j]->objectName(), QString::fromLatin1(row.name));
                QCOMPARE(caption(items[j]), QString::fromUtf8(row.caption));
                QCOMPARE(items[j]->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut)));
                // At start: Chromatic and Sine.
                QCOMPARE(items[j]->isChecked(),
                         items[j] == act("mnuchromatic") || items[j] == act("mnusine"));
            }
        }
    }

    void typingplaysthekeys() {
        QTest::keyClick(edit(), Qt::Key_Q);
        QCOMPARE(tones_.calls, (std::vector<std::pair<int, int>>{{110, 100}}));
        tones_.calls.clear();
        QTest::sendKeyEvent(QTest::Click, edit(), Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
        QCOMPARE(tones_.freqs(), std::vector<int>{208});
        QCOMPARE(text(), QStringLiteral("qA"));
        QCOMPARE(w().tuning().basefreq, 110);
        tones_.calls.clear();
        QTest::keyClick(edit(), Qt::Key_Backspace);  // a change with no letter held
        QTest::keyClick(edit(), Qt::Key_7);
        QVERIFY(tones_.calls.empty());
        QCOMPARE(text(), QStringLiteral("q7"));
    }

    void modeitems() {
        act("mnumajor")->trigger();
        act("mnuwordbased")->trigger();
        for (QAction* item : act("mnumode")->menu()->actions())
            QCOMPARE(item->isChecked(), item == act("mnuwordbased"));
        QTest::keyClick(edit(), Qt::Key_A);
        QCOMPARE(tones_.freqs(), std::vector<int>{294});  // Major stays in force
        act("mnuwordbased")->trigger();                   // choosing the checked item again keeps it checked
        QVERIFY(act("mnuwordbased")->isChecked());
        act("mnuhar")->trigger();
        QCOMPARE(w().tuning().haradj, std::int16_t(1));
        for (QAction* item : act("mnumode")->menu()->actions())
            QCOMPARE(item->isChecked(), item == act("mnuhar"));
    }

    void shortcutsworkfromthetextbox() {
        settext(QStringLiteral("qwe"));
        QTest::keyClick(edit(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(w().timer1().isEnabled());
        QTest::keyClick(edit(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(w().timer2().isEnabled());
        QTest::keyClick(edit(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(!w().timer1().isEnabled());
        QVERIFY(!w().timer2().isEnabled());
        QTest::keyClick(edit(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(text().isEmpty());
    }

    void shortcutkeystillheldcounts() {
        // Clear with Ctrl+Q while Q is down sounds q.
        settext(QStringLiteral("abc"));
        tones_.calls.clear();
        QTest::keyPress(edit(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(text().isEmpty());
        QCOMPARE(tones_.freqs(), std::vector<int>{110});
        QTest::keyRelease(edit(), Qt::Key_Q, Qt::ControlModifier);

        // Record with Ctrl+R while R is down writes an r.
        tones_.calls.clear();
        QTest::keyPress(edit(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(w().timer2().isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(text().size(), 1, 2000);
        QCOMPARE(text(), QStringLiteral("r"));
        QTest::keyRelease(edit(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(text(), QStringLiteral("r "), 2000);
        act("mnustop")->trigger();
        QCOMPARE(tones_.freqs()[0], 20);  // the rest that paces the tick
        QCOMPARE(tones_.freqs()[1], 131);
    }

    void linebreaksaretwocharacters() {
        QTest::keyClicks(edit(), QStringLiteral("q"));
        QTest::keyClick(edit(), Qt::Key_Return);
        QTest::keyClicks(edit(), QStringLiteral("w"));
        QCOMPARE(text(), QStringLiteral("q\r\nw"));
        settext(QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(edit()->toPlainText(), QStringLiteral("a\nb\n"));
        QCOMPARE(text(), QStringLiteral("a\r\nb\r\n"));
        settext(QStringLiteral("x\u00a0y"));  // a no-break space survives as it is
        QCOMPARE(text(), QStringLiteral("x\u00a0y"));
    }

    void everysetisonechange() {
        int passes = 0;
        tones_.afterbeep = [&] { ++passes; };
        // Typing q holds it in the real key state until released.
        QTest::keyPress(edit(), Qt::Key_Q);
        passes = 0;
        settext(QStringLiteral("grow"));
        QCOMPARE(passes, 1);
        settext(QStringLiteral("grown"));
        QCOMPARE(passes, 2);
        settext(QStringLiteral("grown"));  // the same text is still a change
        QCOMPARE(passes, 3);
        settext(QString());
        QCOMPARE(passes, 4);
        QTest::keyRelease(edit(), Qt::Key_Q);
    }

    // Go! hands the whole tune to the tone service; the ticks then follow it, highlighting
    // each character from the moment its step is heard, never before, and never moving the
    // caret. The tune ends by itself.
    void playbackfollowsthetuneandhighlights() {
        settext(QStringLiteral("qw\r\ne"));
        edit()->moveCursor(QTextCursor::End);
        const int caret = edit()->textCursor().position();
        tones_.calls.clear();
        act("mnugo")->trigger();
        const auto first = std::chrono::steady_clock::now();  // the fake plays at once
        QVERIFY(tones_.tune);
        QCOMPARE(*tones_.tune, (Tune{{110, 100ms}, {117, 100ms}, {0, 50ms}, {0, 50ms}, {123, 100ms}}));
        // Where each character's step begins, by its position in the text box (the line
        // break is one character there; its second half shows nothing). Each shows the
        // window's lead before that.
        const QMap<int, double> begins{{0, 0}, {1, 100}, {2, 200}, {3, 300}};
        QList<int> order;
        QStringList early;
        const auto watching = connect(&w(), &Zirpel::highlighted, this, [&](int shown) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
            if (shown < 0) return;
            order << shown;
            if (ms < begins.value(shown) - std::chrono::milliseconds(Zirpel::showlead).count() - 1)
                early << QStringLiteral("%1 shown at %2 ms").arg(shown).arg(ms);
        });
        const auto unwatch = qScopeGuard([&] { disconnect(watching); });
        QTRY_VERIFY_WITH_TIMEOUT(!w().timer1().isEnabled(), 3000);
        QVERIFY2(early.isEmpty(), qPrintable(early.join(u',')));
        QCOMPARE(order, (QList<int>{0, 1, 2, 3}));
        QVERIFY(tones_.calls.empty());
        QVERIFY(edit()->extraSelections().isEmpty());
        QCOMPARE(edit()->textCursor().position(), caret);
    }

    // Play! ▸ Caret Follows Go!: the caret goes to each character as it is heard (a braille
    // display follows it), and stays on the last one heard, where Go! from Caret starts.
    void caretfollowsgo() {
        act("mnucaretfollows")->trigger();
        QVERIFY(act("mnucaretfollows")->isChecked());
        settext(QStringLiteral("qw\r\ne"));
        edit()->moveCursor(QTextCursor::End);
        QList<int> carets;
        const auto watching = connect(&w(), &Zirpel::highlighted, this, [&](int shown) {
            if (shown >= 0) carets << edit()->textCursor().position();
        });
        const auto unwatch = qScopeGuard([&] { disconnect(watching); });
        act("mnugo")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w().timer1().isEnabled(), 3000);
        QCOMPARE(carets, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(edit()->textCursor().position(), 3);
        // Stopped on the second note, the caret stays there.
        carets.clear();
        edit()->moveCursor(QTextCursor::Start);
        act("mnugo")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(carets.size() >= 2, 3000);
        act("mnustop")->trigger();
        QCOMPARE(edit()->textCursor().position(), carets.last());
        act("mnucaretfollows")->trigger();
        QVERIFY(!act("mnucaretfollows")->isChecked());
    }

    // Play! ▸ Where Am I: the caret's bar and beat, its note in words in the user's note
    // names, its length and its place, said as a notification; the end of the text too.
    void whereami() {
        settext(QStringLiteral("qwertyu,iop\r\nQ e"));
        auto said = [this](int position) {
            QTextCursor cursor = edit()->textCursor();
            cursor.setPosition(position);
            edit()->setTextCursor(cursor);
            act("mnuwhereami")->trigger();
            auto* announcement = w().findChild<QLabel*>(QStringLiteral("announcement"));
            return announcement && announcement->isVisible() ? announcement->text() : QString();
        };
        // p: 7 letters, a comma, i and o before it, 19 thirty-seconds: bar 1, beat 3.
        QCOMPARE(said(10), QStringLiteral("Bar 1, beat 3: F sharp 3, sixteenth. Character 11 of 15."));
        QCOMPARE(said(7), QStringLiteral("Bar 1, beat 2: ,, thirty-second rest. Character 8 of 15."));
        QCOMPARE(said(11),
                 QStringLiteral("Bar 1, beat 3: line break, thirty-second rest. Character 12 of 15."));
        QCOMPARE(said(12), QStringLiteral("Bar 1, beat 3: A sharp 2, sixteenth. Character 13 of 15."));
        QCOMPARE(said(13), QStringLiteral("Bar 1, beat 4: sixteenth rest. Character 14 of 15."));
        QCOMPARE(said(15), QStringLiteral("Bar 1, beat 4: the end of the text, after 15 characters."));
        act("mnunamesgerman")->trigger();
        QCOMPARE(said(10), QStringLiteral("Bar 1, beat 3: Fis 3, sixteenth. Character 11 of 15."));
        act("mnunameslanguage")->trigger();
        // The screen reader meets it as a notification named by what it says.
        auto* announcement = w().findChild<QLabel*>(QStringLiteral("announcement"));
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(announcement);
        QVERIFY(told);
        QCOMPARE(told->role(), QAccessible::Notification);
        QCOMPARE(told->text(QAccessible::Name), announcement->text());
    }

    // In a long line the view follows the playing note, horizontally and down the lines.
    void viewfollowstheplayingnote() {
        // Silent characters, 50 ms each, for a quick test: a line far wider than the window,
        // then more lines than it shows.
        QString text = QString(120, QLatin1Char('1'));
        for (int line = 0; line < 20; ++line) text += QStringLiteral("\r\n1");
        settext(text);
        edit()->moveCursor(QTextCursor::Start);
        act("mnugo")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(w().performer().pos() > 110, 60000);
        QVERIFY(edit()->horizontalScrollBar()->value() > 0);
        const auto marks = edit()->extraSelections();
        QVERIFY(!marks.isEmpty());
        QVERIFY(edit()->viewport()->rect().contains(edit()->cursorRect(marks[0].cursor).center()));
        QTRY_VERIFY_WITH_TIMEOUT(w().performer().pos() > 120 + 3 * 18, 60000);
        QVERIFY(edit()->verticalScrollBar()->value() > 0);
        QCOMPARE(edit()->horizontalScrollBar()->value(), 0);  // back to the start of the lines
        QCOMPARE(edit()->textCursor().position(), 0);         // the caret stays where the user left it
        act("mnustop")->trigger();
    }

    // A Mode change while playing hands the same tune in the new tuning to the tone service.
    void modechangeduringplaybackretunes() {
        settext(QStringLiteral("qa"));
        act("mnugo")->trigger();
        act("mnumajor")->trigger();
        QCOMPARE(tones_.retunes, 1);
        QCOMPARE(*tones_.tune, (Tune{{110, 100ms}, {294, 100ms}}));
        act("mnustop")->trigger();
        act("mnuminor")->trigger();  // nothing plays: nothing to retune
        QCOMPARE(tones_.retunes, 1);
    }

    void exitwhileplayingstopseverything() {
        settext(QStringLiteral("qqqqqqqqqq"));
        act("mnugo")->trigger();
        act("mnurecord")->trigger();
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        act("mnuexit")->trigger();
        QCOMPARE(dialogs_.unsavedasked, 1);
        QVERIFY(!w().isVisible());
        QVERIFY(!w().timer1().isEnabled());
        QVERIFY(!w().timer2().isEnabled());
        tones_.calls.clear();
        QTest::qWait(200);
        QVERIFY(tones_.calls.empty());
    }

    void recordingfollowstheend() {
        settext(QStringLiteral("line one\r\n"));
        edit()->moveCursor(QTextCursor::Start);
        act("mnurecord")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(text().size() >= 13, 3000);
        act("mnustop")->trigger();
        QVERIFY(text().startsWith(QStringLiteral("line one\r\n   ")));
        QCOMPARE(edit()->textCursor().position(), edit()->document()->characterCount() - 1);
    }

    // File commands.

    void opensizes_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("loads");
        QTest::newRow("empty") << 0 << true;
        QTest::newRow("32766") << 32766 << true;
        QTest::newRow("32767") << 32767 << false;
        QTest::newRow("larger") << 50000 << false;
    }
    void opensizes() {
        QFETCH(int, bytes);
        QFETCH(bool, loads);
        writefile(file("tune.txt"), QByteArray(bytes, 'w'));
        settext(QStringLiteral("before"));
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        dialogs_.filenames << file("tune.txt");
        act("mnuopen")->trigger();
        QCOMPARE(text(), loads ? QString(bytes, u'w') : QStringLiteral("before"));
        QCOMPARE(dialogs_.messages,
                 loads ? QStringList{} : QStringList{QStringLiteral("This file is longer than 32Kb")});
        QCOMPARE(w().filename(), loads ? file("tune.txt") : QString());
    }

    // An Open that loads nothing leaves the name alone, so the next Save still writes the
    // file the text came from, never the file that was refused.
    void refusedopenkeepsthefilename_data() {
        QTest::addColumn<QString>("refused");
        QTest::newRow("too long") << QStringLiteral("big.txt");
        QTest::newRow("missing") << QStringLiteral("missing.txt");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("cancelled") << QString();
    }
    void refusedopenkeepsthefilename() {
        QFETCH(QString, refused);
        writefile(file("a.txt"), "qwe");
        writefile(file("big.txt"), QByteArray(40000, 'b'));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder")));
        dialogs_.filenames << file("a.txt") << (refused.isEmpty() ? QString() : dir_.filePath(refused));
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        act("mnuopen")->trigger();
        settext(QStringLiteral("qwer"));
        act("mnuopen")->trigger();
        QCOMPARE(w().filename(), file("a.txt"));
        QTest::keyClick(edit(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(bytesof(file("a.txt")), QByteArray("qwer"));
        QCOMPARE(bytesof(file("big.txt")), QByteArray(40000, 'b'));
    }

    // A file that cannot be opened says why, and the text stays; a cancelled dialog says
    // nothing.
    void openfailuressaywhyandcancelissilent() {
        settext(QStringLiteral("unsaved work"));
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard, Dialogs::UnsavedAnswer::Discard};
        dialogs_.filenames << file("missing.txt");
        act("mnuopen")->trigger();
        QCOMPARE(dialogs_.messages,
                 QStringList{QStringLiteral("Cannot open missing.txt: there is no such file.")});
        QCOMPARE(text(), QStringLiteral("unsaved work"));
        QVERIFY(w().modified());
        QVERIFY(mkfifo(QFile::encodeName(file("pipe.txt")).constData(), 0600) == 0);
        dialogs_.filenames << file("pipe.txt");
        act("mnuopen")->trigger();
        QCOMPARE(dialogs_.messages.last(), QStringLiteral("Cannot open pipe.txt: it is not a regular file."));
        dialogs_.messages.clear();
        writefile(file("real.txt"), "real");
        dialogs_.filenames << file("real.txt") << QString();
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        act("mnuopen")->trigger();
        QCOMPARE(text(), QStringLiteral("real"));
        settext(QStringLiteral("edited"));
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        act("mnuopen")->trigger();  // cancelled: the old file is not read again
        QCOMPARE(text(), QStringLiteral("edited"));
        QVERIFY(dialogs_.messages.isEmpty());
        QCOMPARE(w().filename(), file("real.txt"));
    }

    // A file that is not text opens with a word about it; saved unchanged, it keeps its very
    // bytes, as does a text file with lone CRs; changed, it is written as its text.
    void savedunchangedkeepsthebytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("istext");
        QByteArray random(20000, '\0');
        quint32 seed = 7;
        for (char& c : random) c = char((seed = seed * 1664525u + 1013904223u) >> 24);
        QTest::newRow("random bytes") << random << false;
        QTest::newRow("lone CRs") << QByteArray("qwe\rrty\r\nasd\n\rzx") << true;
        QTest::newRow("Windows-1252") << QByteArray("caf\xe9 qw\r\n") << true;
    }
    void savedunchangedkeepsthebytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, istext);
        writefile(file("file.bin"), bytes);
        dialogs_.filenames << file("file.bin");
        act("mnuopen")->trigger();
        QCOMPARE(w().filename(), file("file.bin"));
        if (istext) {
            QVERIFY(dialogs_.messages.isEmpty());
        } else {
            QCOMPARE(dialogs_.messages.size(), 1);
            QVERIFY2(dialogs_.messages.first().startsWith(
                         QStringLiteral("file.bin does not look like a text file")),
                     qPrintable(dialogs_.messages.first()));
        }
        act("mnusave")->trigger();
        QCOMPARE(bytesof(file("file.bin")), bytes);
        // Changed, then changed back: still the same bytes.
        settext(text() + QStringLiteral("q"));
        QVERIFY(w().modified());
        edit()->moveCursor(QTextCursor::End);
        QTest::keyClick(edit(), Qt::Key_Backspace);
        act("mnusave")->trigger();
        QCOMPARE(bytesof(file("file.bin")), bytes);
        // Changed and saved: the text, encoded.
        settext(QStringLiteral("qwe"));
        act("mnusave")->trigger();
        QCOMPARE(bytesof(file("file.bin")), QByteArray("qwe"));
    }

    void saveflow() {
        // Save with no name yet asks for one.
        settext(QStringLiteral("first\r\ntune \u00e9"));
        dialogs_.filenames << file("first.txt");
        act("mnusave")->trigger();
        QCOMPARE(bytesof(file("first.txt")), QStringLiteral("first\r\ntune \u00e9").toUtf8());
        // Save after Open writes back to the opened file, without asking.
        writefile(file("opened.txt"), "abc");
        dialogs_.filenames << file("opened.txt");
        act("mnuopen")->trigger();  // the text was saved: no question
        QCOMPARE(dialogs_.unsavedasked, 0);
        settext(QStringLiteral("abcd"));
        QTest::keyClick(edit(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(bytesof(file("opened.txt")), QByteArray("abcd"));
        QVERIFY(dialogs_.messages.isEmpty());
        QVERIFY(dialogs_.filenames.isEmpty());
    }

    void savefailuresaresaid() {
        writefile(file("locked.txt"), "old");
        QVERIFY(QFile::setPermissions(file("locked.txt"), QFileDevice::ReadOwner));
        settext(QStringLiteral("new"));
        dialogs_.filenames << file("locked.txt");
        act("mnusaveas")->trigger();
        QCOMPARE(dialogs_.messages, QStringList{QStringLiteral("File not saved")});
        act("mnusave")->trigger();  // Save to the same name fails the same way
        QCOMPARE(dialogs_.messages.size(), 2);
        QCOMPARE(bytesof(file("locked.txt")), QByteArray("old"));
        QCOMPARE(text(), QStringLiteral("new"));
    }

    // Two windows on one file: the second to save is told that the first saved a change there
    // meanwhile, and overwrites it only when asked to; saving again after its own save asks
    // nothing.
    void savedoesnotlosewhatanotherwindowsaved() {
        writefile(file("shared.txt"), "qwe");
        dialogs_.filenames << file("shared.txt");
        act("mnuopen")->trigger();
        settext(QStringLiteral("qwe BBB"));
        writefile(file("shared.txt"), "qwe AAA");  // the other window's save
        dialogs_.confirmanswers = {false};
        act("mnusave")->trigger();
        QCOMPARE(dialogs_.warnings.size(), 1);
        QVERIFY2(dialogs_.warnings.last().contains(QStringLiteral("changed by another program")),
                 qPrintable(dialogs_.warnings.last()));
        QCOMPARE(bytesof(file("shared.txt")), QByteArray("qwe AAA"));
        QCOMPARE(dialogs_.messages, QStringList{QStringLiteral("File not saved")});
        dialogs_.confirmanswers = {true};
        act("mnusave")->trigger();
        QCOMPARE(bytesof(file("shared.txt")), QByteArray("qwe BBB"));
        settext(QStringLiteral("qwe BBB CCC"));
        act("mnusave")->trigger();
        QCOMPARE(dialogs_.warnings.size(), 2);  // no question for its own file
        QCOMPARE(bytesof(file("shared.txt")), QByteArray("qwe BBB CCC"));
    }

    void savetoafulldisksays() {
        writefile(file("full.txt"), "old");
        settext(QString(4000, u'z'));
        dialogs_.filenames << file("full.txt");
        {
            const FileSizeLimit limit(100);  // writing past 100 bytes fails as on a full disk
            QVERIFY(limit.ok());
            act("mnusaveas")->trigger();
        }
        QCOMPARE(dialogs_.messages, QStringList{QStringLiteral("File not saved")});
        QCOMPARE(bytesof(file("full.txt")), QByteArray("old"));
    }

    void saveascancelled() {
        settext(QStringLiteral("keep"));
        act("mnusaveas")->trigger();  // never a name: nothing written, the message shown
        QCOMPARE(dialogs_.messages, QStringList{QStringLiteral("File not saved")});
        dialogs_.filenames << file("named.txt");
        act("mnusaveas")->trigger();
        settext(QStringLiteral("changed"));
        act("mnusaveas")->trigger();  // cancelled with a name: still nothing written
        QCOMPARE(bytesof(file("named.txt")), QByteArray("keep"));
        QCOMPARE(dialogs_.messages.size(), 2);
        QCOMPARE(w().filename(), file("named.txt"));
    }

    // Exit, the close box and Open ask once about a changed text; an unchanged one goes at once.
    void unsavedtextisaskedabout_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");      // Dialogs::UnsavedAnswer
        QTest::addColumn<QString>("saveto");  // the Save As name when Save is answered; "" cancels
        QTest::addColumn<bool>("textgoes");
        using A = Dialogs::UnsavedAnswer;
        for (const QString command : {QStringLiteral("exit"), QStringLiteral("open")}) {
            const QByteArray c = command.toLatin1();
            QTest::newRow(c + " unchanged") << command << false << int(A::Cancel) << QString() << true;
            QTest::newRow(c + " discard") << command << true << int(A::Discard) << QString() << true;
            QTest::newRow(c + " cancel") << command << true << int(A::Cancel) << QString() << false;
            QTest::newRow(c + " save")
                << command << true << int(A::Save) << QStringLiteral("kept.txt") << true;
            QTest::newRow(c + " save cancelled") << command << true << int(A::Save) << QString() << false;
        }
    }
    void unsavedtextisaskedabout() {
        QFETCH(QString, command);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(QString, saveto);
        QFETCH(bool, textgoes);
        QFile::remove(file("kept.txt"));
        writefile(file("other.txt"), "other");
        if (changed) QTest::keyClicks(edit(), QStringLiteral("typed"));
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer(answer)};
        if (answer == int(Dialogs::UnsavedAnswer::Save))
            dialogs_.filenames << (saveto.isEmpty() ? QString() : file("kept.txt"));
        dialogs_.filenames << file("other.txt");
        act(command == QStringLiteral("exit") ? "mnuexit" : "mnuopen")->trigger();
        QCOMPARE(dialogs_.unsavedasked, changed ? 1 : 0);
        if (command == QStringLiteral("exit")) {
            QCOMPARE(w().isVisible(), !textgoes);
        } else {
            QCOMPARE(text(), textgoes ? QStringLiteral("other") : QStringLiteral("typed"));
        }
        QCOMPARE(bytesof(file("kept.txt")), saveto.isEmpty() ? QByteArray("<missing>") : QByteArray("typed"));
    }

    void closeboxasksaswell() {
        QTest::keyClicks(edit(), QStringLiteral("qwe"));
        QVERIFY(!w().close());  // answered Cancel
        QCOMPARE(dialogs_.unsavedasked, 1);
        QVERIFY(w().isVisible());
        settext(QString());  // back to what it was: nothing to ask
        QVERIFY(w().close());
        QCOMPARE(dialogs_.unsavedasked, 1);
    }

    void failedsavekeepsthewindow() {
        writefile(file("locked.txt"), "old");
        QVERIFY(QFile::setPermissions(file("locked.txt"), QFileDevice::ReadOwner));
        QTest::keyClicks(edit(), QStringLiteral("new"));
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Save};
        dialogs_.filenames << file("locked.txt");
        act("mnuexit")->trigger();
        QVERIFY(w().isVisible());
        QCOMPARE(text(), QStringLiteral("new"));
        QCOMPARE(dialogs_.messages, QStringList{QStringLiteral("File not saved")});
    }

    // Open while recording ends the recording first; the next tick must not write the
    // recording over the opened text, and Save must not write it over the opened file.
    void openduringrecording() {
        writefile(file("other.txt"), "other");
        settext(QStringLiteral("qw"));
        act("mnurecord")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(text().size() >= 3, 2000);
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        dialogs_.filenames << file("other.txt");
        act("mnuopen")->trigger();
        QCOMPARE(dialogs_.unsavedasked, 1);
        QVERIFY(!w().timer2().isEnabled());
        QTest::qWait(200);
        QCOMPARE(text(), QStringLiteral("other"));
        act("mnusave")->trigger();
        QCOMPARE(bytesof(file("other.txt")), QByteArray("other"));
    }

    void goduringrecordingkeepsthetext() {
        const QString sixty = QStringLiteral("qwertyuiop").repeated(6);
        settext(sixty);
        act("mnurecord")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(text().size() > 60, 2000);
        act("mnugo")->trigger();
        QVERIFY(!w().timer2().isEnabled());
        QTest::qWait(300);
        QVERIFY2(text().startsWith(sixty), qPrintable(text()));
        QVERIFY(w().timer1().isEnabled());
        act("mnustop")->trigger();
    }

    // Ctrl+Q (Clear) is Quit in most programs; the text box's own undo brings the text back,
    // and so it does after an Open.
    void undobringsbackclearedandopenedovertext() {
        QTest::keyClicks(edit(), QStringLiteral("my tune"));
        QTest::keyClick(edit(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(text().isEmpty());
        QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), QStringLiteral("my tune"));
        writefile(file("other.txt"), "other");
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        dialogs_.filenames << file("other.txt");
        act("mnuopen")->trigger();
        QCOMPARE(text(), QStringLiteral("other"));
        QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), QStringLiteral("my tune"));
    }

    // A text that Open would refuse is saved only when the user says so.
    void savingatoolongtextasksfirst_data() {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::newRow("32766, not asked") << 32766 << false << false << true;
        QTest::newRow("32767, cancelled") << 32767 << false << true << false;
        QTest::newRow("32767, saved anyway") << 32767 << true << true << true;
    }
    void savingatoolongtextasksfirst() {
        QFETCH(int, characters);
        QFETCH(bool, confirmed);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        writefile(file("long.txt"), "old");
        settext(QString(characters, u'q'));
        dialogs_.confirmanswers = {confirmed};
        dialogs_.filenames << file("long.txt");
        act("mnusaveas")->trigger();
        QCOMPARE(dialogs_.warnings.size(), asked ? 1 : 0);
        QCOMPARE(bytesof(file("long.txt")), written ? QByteArray(characters, 'q') : QByteArray("old"));
        QVERIFY(dialogs_.messages.isEmpty());  // a cancel is the user's choice, not a failure
    }

    // Save writes the line breaks of the file that was opened; a new text keeps CR LF.
    void savekeepsthelinebreaksofthefile_data() {
        QTest::addColumn<QByteArray>("opened");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("LF") << QByteArray("q\nw\n") << QByteArray("q\nw\nx\n");
        QTest::newRow("CR LF") << QByteArray("q\r\nw\r\n") << QByteArray("q\r\nw\r\nx\r\n");
        QTest::newRow("mixed") << QByteArray("q\r\nw\n") << QByteArray("q\r\nw\r\nx\r\n");
        QTest::newRow("none") << QByteArray("q") << QByteArray("q\r\nx\r\n");
    }
    void savekeepsthelinebreaksofthefile() {
        QFETCH(QByteArray, opened);
        QFETCH(QByteArray, saved);
        writefile(file("breaks.txt"), opened);
        dialogs_.filenames << file("breaks.txt");
        act("mnuopen")->trigger();
        QCOMPARE(text().count(QStringLiteral("\r\n")), opened.count('\n'));  // CR LF inside
        edit()->moveCursor(QTextCursor::End);
        if (!opened.endsWith('\n')) QTest::keyClick(edit(), Qt::Key_Return);
        QTest::keyClicks(edit(), QStringLiteral("x"));
        QTest::keyClick(edit(), Qt::Key_Return);
        act("mnusave")->trigger();
        QCOMPARE(bytesof(file("breaks.txt")), saved);
    }

    // A file dropped on the window opens as Open would, asking first about a changed text;
    // dropped text is inserted as before.
    void droppingafileopensit() {
        writefile(file("dropped.txt"), "qwe");
        settext(QStringLiteral("typed"));
        auto drop = [&](QMimeData& data) {
            QWidget* target = edit()->viewport();
            const QPoint at(5, 5);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &dropped);
            return dropped.isAccepted();
        };
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(file("dropped.txt"))});
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Cancel};
        QVERIFY(drop(files));
        QCOMPARE(text(), QStringLiteral("typed"));  // the user kept the changed text
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        QVERIFY(drop(files));
        QCOMPARE(text(), QStringLiteral("qwe"));
        QCOMPARE(w().filename(), file("dropped.txt"));
        QCOMPARE(dialogs_.unsavedasked, 2);
        QMimeData words;
        words.setText(QStringLiteral("rt"));
        edit()->moveCursor(QTextCursor::End);
        drop(words);
        QVERIFY2(text().contains(QStringLiteral("rt")), qPrintable(text()));
        QCOMPARE(w().filename(), file("dropped.txt"));
    }

    // File > Export... writes the text as Go! plays it in the current mode, in the format its
    // extension names; a cancelled dialog writes nothing, a failure says so.
    void exportwritesthetune() {
        settext(QStringLiteral("qa"));
        act("mnumajor")->trigger();
        act("mnuexport")->trigger();  // cancelled
        QVERIFY(dialogs_.messages.isEmpty());
        dialogs_.exportnames << file("tune.flac");
        act("mnuexport")->trigger();
        const auto notes = notesof(readsoundfile(file("tune.flac")));
        QVERIFY2(notes.size() == 2, qPrintable(describe(notes)));
        QVERIFY(std::fabs(notes[0].freqhz - 110) < 1);
        QVERIFY(std::fabs(notes[1].freqhz - 294) < 2);  // a in Major
        QVERIFY(dialogs_.messages.isEmpty());
        dialogs_.exportnames << file("missing/tune.wav");
        act("mnuexport")->trigger();
        QCOMPARE(dialogs_.messages, QStringList{QStringLiteral("File not saved")});
        // A FIFO is neither replaced nor waited on: the window says it did not save.
        QVERIFY(mkfifo(QFile::encodeName(file("tune.fifo.wav")).constData(), 0600) == 0);
        dialogs_.exportnames << file("tune.fifo.wav");
        act("mnuexport")->trigger();
        QCOMPARE(dialogs_.messages.size(), 2);
        QVERIFY(!QFileInfo(file("tune.fifo.wav")).isFile());
        dialogs_.messages.removeLast();
        QVERIFY(!w().performer().song().size());  // exporting plays nothing
        // A MIDI file of the same tune, its track named after the text file.
        dialogs_.filenames << file("my song.txt");
        act("mnusaveas")->trigger();
        dialogs_.exportnames << file("tune.mid");
        act("mnuexport")->trigger();
        QCOMPARE(dialogs_.messages.size(), 1);
        QCOMPARE(bytesof(file("tune.mid")),
                 encodemidifile(u"qa", tuningof(Mode::Major), QStringLiteral("my song")));
        // Its score, spelled in the key of the mode (A major), Word Based keeping it.
        act("mnuwordbased")->trigger();
        dialogs_.exportnames << file("tune.musicxml");
        act("mnuexport")->trigger();
        QCOMPARE(dialogs_.messages.size(), 1);
        QCOMPARE(bytesof(file("tune.musicxml")),
                 encodemusicxml(u"qa", tuningof(Mode::Major), Mode::Major, QStringLiteral("my song")));
        QVERIFY(bytesof(file("tune.musicxml")).contains("<fifths>3</fifths>"));
    }

    // A file's line breaks play as the window holds them, one CR LF each, whatever the file
    // has: File ▸ Export… and zirpelrender write the same bytes from it in every format, and
    // PDFs of the same pages (a PDF's bytes hold its date and its fonts in the order of a
    // process's own hashing).
    void exportmatchesrender_data() {
        QTest::addColumn<QByteArray>("linebreak");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void exportmatchesrender() {
        QFETCH(QByteArray, linebreak);
        writefile(file("tune.txt"), "qwer" + linebreak + "tyui" + linebreak + "Q w" + linebreak);
        dialogs_.filenames << file("tune.txt");
        act("mnuopen")->trigger();
        act("mnuhar")->trigger();
        // Every page of a PDF drawn by poppler, as the pixels of one image each.
        auto pages = [this](const QString& pdf) {
            QList<QImage> drawn;
            QProcess draw;
            draw.start(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf,
                        pdf + QStringLiteral("-page")});
            if (!draw.waitForFinished(60000) || draw.exitCode() != 0) return drawn;
            for (const QFileInfo& page :
                 QDir(QFileInfo(pdf).path())
                     .entryInfoList({QFileInfo(pdf).fileName() + QStringLiteral("-page*.png")}, QDir::Files,
                                    QDir::Name))
                drawn << QImage(page.filePath());
            return drawn;
        };
        // (Ogg's and Opus's encoders write a new random stream number into every file.)
        for (const char* extension : {"wav", "flac", "mp3", "mid", "musicxml", "pdf"}) {
            const QString window = file(QByteArray("window.").append(extension).constData());
            const QString render = file(QByteArray("render.").append(extension).constData());
            dialogs_.exportnames << window;
            act("mnuexport")->trigger();
            QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join(u' ')));
            QProcess zirpelrender;
            zirpelrender.start(QStringLiteral(ZIRPELRENDER),
                               {file("tune.txt"), QStringLiteral("-o"), render, QStringLiteral("--mode"),
                                QStringLiteral("harmonic")});
            QVERIFY(zirpelrender.waitForFinished(120000));
            QVERIFY2(zirpelrender.exitCode() == 0, zirpelrender.readAllStandardError().constData());
            QVERIFY2(QFileInfo(window).size() > 0, extension);
            if (QLatin1String(extension) == QLatin1String("pdf"))
                QVERIFY2(pages(window) == pages(render) && !pages(window).isEmpty(), extension);
            else
                QVERIFY2(bytesof(window) == bytesof(render), extension);
        }
    }

    // Word Based keeps the scale chosen before it: Export, to a sound file and to a MIDI file,
    // writes the notes Go! plays, not those of Word Based chosen from nothing.
    void exportplayswhatgoplays() {
        settext(QStringLiteral("qwertyui"));
        act("mnumajor")->trigger();
        act("mnuwordbased")->trigger();
        act("mnugo")->trigger();
        QVERIFY(tones_.tune);
        std::vector<int> played;
        for (const ToneStep& step : *tones_.tune) played.push_back(step.freqhz);
        QCOMPARE(played, (std::vector<int>{110, 123, 139, 147, 165, 185, 208, 220}));
        act("mnustop")->trigger();
        dialogs_.exportnames << file("tune.wav") << file("tune.mid");
        act("mnuexport")->trigger();
        std::vector<int> exported;
        for (const HeardNote& note : notesof(readsoundfile(file("tune.wav"))))
            if (note.freqhz > 0) exported.push_back(int(std::lround(note.freqhz)));
        QCOMPARE(exported, played);
        act("mnuexport")->trigger();
        QCOMPARE(bytesof(file("tune.mid")),
                 encodemidifile(u"qwertyui", tuningof(Mode::Major), QStringLiteral("Untitled")));
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // Tempo, transpose and Loop show in the Play! menu's captions, answer to their keys, reach
    // Go!, typed keys and Export, and are remembered for the next window; the Mode still starts
    // as Chromatic.
    void practicecontrols() {
        QSettings settings(file("settings.ini"), QSettings::IniFormat);
        w().remember(settings);
        settext(QStringLiteral("qw"));
        for (int i = 0; i < 4; ++i) QTest::keyClick(edit(), Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(act("mnutempo")->text().remove(u'&'), QStringLiteral("Tempo (120 %)\u2026"));
        dialogs_.numbers = {-3};
        act("mnutranspose")->trigger();
        QCOMPARE(act("mnutranspose")->text().remove(u'&'), QStringLiteral("Transpose (-3)\u2026"));
        QTest::keyClick(edit(), Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(act("mnutranspose")->text().remove(u'&'), QStringLiteral("Transpose (+9)\u2026"));
        QVERIFY(!act("mnuoctaveup")->isEnabled());  // +21 is beyond an octave
        act("mnuloop")->trigger();
        QVERIFY(tones_.loop);
        act("mnumajor")->trigger();
        act("mnugo")->trigger();
        // q and w of Major, 9 semitones up (Shift never reaches 12 more), 83.333 ms each.
        QCOMPARE(*tones_.tune, (Tune{{185, 83333us}, {208, 83333us}}));
        act("mnustop")->trigger();
        tones_.calls.clear();
        QTest::keyPress(edit(), Qt::Key_W);
        QCOMPARE(tones_.calls, (std::vector<std::pair<int, int>>{{208, 100}}));  // a typed key keeps 100 ms
        QTest::keyRelease(edit(), Qt::Key_W);
        dialogs_.exportnames << file("tune.mid");
        act("mnuexport")->trigger();
        Tuning played = tuningof(Mode::Major);
        played.transpose = 9;
        QCOMPARE(bytesof(file("tune.mid")),
                 encodemidifile(w().textbox().text(), played, QStringLiteral("Untitled"), std::nullopt, 120));
        dialogs_.numbers = {std::nullopt};  // cancelled: nothing changes
        act("mnutempo")->trigger();
        QCOMPARE(w().performer().tempo(), 120);

        window_.make();
        w().remember(settings);
        w().show();
        activate();
        QCOMPARE(act("mnutempo")->text().remove(u'&'), QStringLiteral("Tempo (120 %)\u2026"));
        QCOMPARE(act("mnutranspose")->text().remove(u'&'), QStringLiteral("Transpose (+9)\u2026"));
        QVERIFY(act("mnuloop")->isChecked());
        QCOMPARE(w().mode(), Mode::Chromatic);
        QCOMPARE(w().tuning().notefreq(u'q'), 185);
        QTest::keyClick(edit(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w().tuning().transpose, std::int16_t(-3));
        for (int i = 0; i < 30; ++i) QTest::keyClick(edit(), Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(w().performer().tempo(), 25);
        QVERIFY(!act("mnuslower")->isEnabled());
    }

    // Go! from the caret plays from the caret to the end, or only the selection; Go! itself
    // still plays the whole text.
    void gofromthecaret() {
        settext(QStringLiteral("qwe\r\nrt"));
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(2);
        edit()->setTextCursor(cursor);
        QTest::keyClick(edit(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(*tones_.tune, (Tune{{123, 100ms}, {0, 50ms}, {0, 50ms}, {131, 100ms}, {139, 100ms}}));
        cursor.setPosition(4);
        cursor.setPosition(6, QTextCursor::KeepAnchor);  // "rt" on the second line
        edit()->setTextCursor(cursor);
        act("mnugofromcaret")->trigger();
        QCOMPARE(*tones_.tune, (Tune{{131, 100ms}, {139, 100ms}}));
        QCOMPARE(w().performer().pos(), 6);  // 1-based: r, after q w e CR LF
        act("mnugo")->trigger();
        QCOMPARE(tones_.tune->size(), std::size_t(7));
    }

    void clearsoundsheldkeys() {
        settext(QStringLiteral("something"));
        QTest::keyPress(edit(), Qt::Key_P);
        tones_.calls.clear();
        act("mnuclear")->trigger();
        QVERIFY(text().isEmpty());
        QCOMPARE(tones_.freqs(), std::vector<int>{185});
        QTest::keyRelease(edit(), Qt::Key_P);
        QCOMPARE(w().filename(), QString());
    }

    // View ▸ Zoom changes the text's size in steps, never the window's, and is remembered.
    void zoomchangesthetextnotthewindow() {
        QSettings settings(file("settings.ini"), QSettings::IniFormat);
        w().remember(settings);
        const double actual = edit()->font().pointSizeF();
        const QSize size = w().size();
        for (int i = 0; i < 3; ++i) QTest::keyClick(edit(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w().view().zoom(), 150);
        QCOMPARE(edit()->font().pointSizeF(), actual * 1.5);
        QCOMPARE(w().size(), size);
        QCOMPARE(edit()->size(), QSize(457, 233));
        QTest::keyClick(edit(), Qt::Key_Equal, Qt::ControlModifier);  // + without Shift
        QCOMPARE(w().view().zoom(), 175);
        QTest::keyClick(edit(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(edit()->font().pointSizeF(), actual);
        QVERIFY(!act("mnuactualsize")->isEnabled());
        for (int i = 0; i < 10; ++i) QTest::keyClick(edit(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w().view().zoom(), 50);
        QVERIFY(!act("mnuzoomout")->isEnabled());
        QVERIFY(text().isEmpty());  // no key of these typed anything
        for (int i = 0; i < 20; ++i) act("mnuzoomin")->trigger();
        QCOMPARE(w().view().zoom(), 300);
        QVERIFY(!act("mnuzoomin")->isEnabled());
        act("mnuzoomout")->trigger();

        window_.make();
        w().remember(settings);
        QCOMPARE(w().view().zoom(), 250);
        QCOMPARE(edit()->font().pointSizeF(), actual * 2.5);
        settings.setValue(QStringLiteral("view/zoom"), 133);  // edited by hand: the nearest step
        w().remember(settings);
        QCOMPARE(w().view().zoom(), 125);
    }

    // Every theme keeps the text and the playing note's highlight readable (4.5 : 1), as
    // measured on the window's own pixels; the form's red back stays; the theme is remembered.
    // Settings that cannot be read as numbers (a word, nan, a hand edit) leave the plain
    // values, not the extremes that 0 would clamp to; a number with a fraction is rounded.
    void unreadablesettingsleavethedefaults_data() {
        QTest::addColumn<QString>("tempo");
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<int>("tempois");
        QTest::addColumn<int>("zoomis");
        QTest::newRow("words") << "abc"
                               << "big" << 100 << 100;
        QTest::newRow("nan") << "nan"
                             << "inf" << 100 << 100;
        QTest::newRow("fractions") << "150.7"
                                   << "199.6" << 151 << 200;
    }
    void unreadablesettingsleavethedefaults() {
        QFETCH(QString, tempo);
        QFETCH(QString, zoom);
        QFETCH(int, tempois);
        QFETCH(int, zoomis);
        writefile(
            file("odd.ini"),
            QStringLiteral("[play]\ntempo=%1\ntranspose=x\n[view]\nzoom=%2\n").arg(tempo, zoom).toUtf8());
        QSettings settings(file("odd.ini"), QSettings::IniFormat);
        w().remember(settings);
        QCOMPARE(w().performer().tempo(), tempois);
        QCOMPARE(w().view().zoom(), zoomis);
        QCOMPARE(act("mnutranspose")->text().remove(u'&'), QStringLiteral("Transpose (0)…"));
    }

    // The question about kept work is not answered by a letter typed alone (a player who
    // starts typing a tune would delete the kept copy with d): only with Alt, or Escape.
    void recoverquestionneedsalt() {
        QtDialogs dialogs;
        dialogs.setparent(&w());
        auto answer = [&](QList<QPair<int, Qt::KeyboardModifiers>> keys) {
            QTimer::singleShot(200, this, [keys] {
                QWidget* box = QApplication::activeModalWidget();
                QVERIFY(box);
                for (const auto& [key, modifiers] : keys)
                    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key), modifiers);
            });
            return dialogs.askrecover(file("kept.txt"), QDateTime::currentDateTime());
        };
        QCOMPARE(
            answer(
                {{Qt::Key_D, Qt::NoModifier}, {Qt::Key_R, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}}),
            Dialogs::RecoverAnswer::Later);
        QCOMPARE(answer({{Qt::Key_D, Qt::AltModifier}}), Dialogs::RecoverAnswer::Discard);
    }

    // Every control can be seen: in each theme the check boxes and radio buttons of the menus,
    // checked or not, stand at least 3 : 1 against the menu, measured on the menu's own pixels.
    void controlsareseenineverytheme() {
        ReadableStyle style;
        for (const Theme theme : {Theme::Light, Theme::Dark, Theme::System}) {
            QMenu menu;
            menu.setStyle(&style);
            menu.setPalette(paletteof(theme, QApplication::palette()));
            QActionGroup group(&menu);
            QList<QAction*> items;
            for (const char* caption : {"unchecked", "checked", "one", "other"}) {
                QAction* each = menu.addAction(QString::fromLatin1(caption));
                each->setCheckable(true);
                items << each;
            }
            items[1]->setChecked(true);
            group.addAction(items[2]);
            group.addAction(items[3]);
            items[2]->setChecked(true);
            menu.popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            const QImage image = menu.grab().toImage();
            const QColor back = menu.palette().color(QPalette::Window);
            for (QAction* each : items) {
                // The indicator is left of the caption: the strongest contrast there.
                const QRect row = menu.actionGeometry(each);
                double best = 1;
                for (int y = row.top(); y <= row.bottom(); ++y)
                    for (int x = row.left(); x < row.left() + row.height(); ++x)
                        best = std::max(
                            best,
                            contrastratio(image.pixelColor(QPoint(x, y) * image.devicePixelRatio()), back));
                QVERIFY2(best >= 3, qPrintable(QStringLiteral("%1 in theme %2: %3 : 1")
                                                   .arg(each->text())
                                                   .arg(int(theme))
                                                   .arg(best)));
            }
            menu.close();
            // The other controls the window and its dialogs show: each stands out from the
            // window around it at least as much.
            QWidget panel;
            panel.setStyle(&style);
            panel.setPalette(paletteof(theme, QApplication::palette()));
            panel.setAutoFillBackground(true);
            panel.resize(320, 200);
            auto* button = new QPushButton(QStringLiteral("OK"), &panel);
            button->setGeometry(10, 10, 80, 30);
            auto* field = new QLineEdit(&panel);
            field->setGeometry(10, 50, 120, 26);
            auto* bar = new QScrollBar(Qt::Horizontal, &panel);
            bar->setGeometry(10, 90, 200, 16);
            bar->setRange(0, 10);
            auto* box = new QCheckBox(QStringLiteral("Loop"), &panel);
            box->setGeometry(10, 120, 120, 24);
            for (QWidget* each : panel.findChildren<QWidget*>()) each->setStyle(&style);
            panel.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            const QImage shot = panel.grab().toImage();
            const QColor around = panel.palette().color(QPalette::Window);
            for (QWidget* control : QList<QWidget*>{button, field, bar, box}) {
                double best = 1;
                const QRect area = control->geometry();
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        best = std::max(
                            best,
                            contrastratio(shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()), around));
                QVERIFY2(best >= 3,
                         qPrintable(QStringLiteral("%1 in theme %2: %3 : 1")
                                        .arg(QString::fromLatin1(control->metaObject()->className()))
                                        .arg(int(theme))
                                        .arg(best)));
            }
        }
    }

    void themesarereadable_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Light") << QStringLiteral("mnulight") << false;
        QTest::newRow("Dark") << QStringLiteral("mnudark") << true;
        QTest::newRow("System") << QStringLiteral("mnusystemtheme") << false;
    }
    void themesarereadable() {
        QFETCH(QString, item);
        QFETCH(bool, dark);
        QSettings settings(file("settings.ini"), QSettings::IniFormat);
        w().remember(settings);
        const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette()); });
        w().findChild<QAction*>(item)->trigger();
        QCoreApplication::processEvents();  // the palette's change is told through the event loop
        QCOMPARE(w().palette().color(QPalette::Window), QColor(192, 0, 0));
        const QPalette text = edit()->palette();
        QCOMPARE(contrastratio(text.color(QPalette::Base), QColor(Qt::black)) < 7.0, dark);
        // q w e: the w is being heard.
        settext(QStringLiteral("qwe"));
        // The window as it is the moment w is highlighted, however late the tick comes.
        QImage shot;
        const auto watching = connect(&w(), &Zirpel::highlighted, this, [&](int shown) {
            if (shown == 1) shot = edit()->viewport()->grab().toImage();
        });
        const auto unwatch = qScopeGuard([&] { disconnect(watching); });
        act("mnugo")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!shot.isNull(), 2000);
        QTextCursor at(edit()->document());
        at.setPosition(1);
        const QRect cell = edit()->cursorRect(at).adjusted(1, 0, 0, 0);
        // The highlight is the cell's most common colour, the letter the one farthest from it.
        QMap<QRgb, int> counts;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.left() + edit()->fontMetrics().horizontalAdvance(u'w'); ++x)
                ++counts[shot.pixel(x, y)];
        const QRgb back = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
                              return a.second < b.second;
                          })->first;
        double letter = 1.0;
        for (auto [pixel, count] : counts.asKeyValueRange())
            letter = std::max(letter, contrastratio(pixel, back));
        QCOMPARE(QColor(back).rgb(), text.color(QPalette::Highlight).rgb());
        QVERIFY2(letter >= readablecontrast, qPrintable(QString::number(letter)));
        QVERIFY(contrastratio(text.color(QPalette::Text), text.color(QPalette::Base)) >= readablecontrast);
        act("mnustop")->trigger();

        window_.make();
        w().remember(settings);
        QCoreApplication::processEvents();
        QVERIFY(w().findChild<QAction*>(item)->isChecked());
        QCOMPARE(edit()->palette().color(QPalette::Base), text.color(QPalette::Base));
    }

    // A desktop palette whose text or highlight is hard to read is made readable, as little
    // as needed; a readable one is kept.
    // An idle window is quiet: once shown, or after a theme change, no palette change keeps
    // coming round (the window's own palettes are set only when they differ).
    void idlewindowisquiet() {
        struct Counter : QObject {
            int changes = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                changes += event->type() == QEvent::ApplicationPaletteChange ||
                           event->type() == QEvent::PaletteChange;
                return false;
            }
        };
        auto quiet = [] {
            QTest::qWait(50);
            Counter counter;
            qApp->installEventFilter(&counter);
            QTest::qWait(300);
            qApp->removeEventFilter(&counter);
            return counter.changes;
        };
        QCOMPARE(quiet(), 0);
        act("mnudark")->trigger();
        QCOMPARE(quiet(), 0);
        act("mnusystemtheme")->trigger();
        QCOMPARE(quiet(), 0);
    }

    void systempaletteismadereadable() {
        QPalette poor;
        poor.setColor(QPalette::Base, QColor(250, 250, 250));
        poor.setColor(QPalette::Text, QColor(170, 170, 170));
        poor.setColor(QPalette::Highlight, QColor(110, 170, 230));
        poor.setColor(QPalette::HighlightedText, Qt::white);
        const QPalette fixed = paletteof(Theme::System, poor);
        QVERIFY(contrastratio(fixed.color(QPalette::Text), fixed.color(QPalette::Base)) >= readablecontrast);
        QVERIFY(contrastratio(fixed.color(QPalette::HighlightedText), fixed.color(QPalette::Highlight)) >=
                readablecontrast);
        // The backgrounds keep their colours where moving the letters is enough.
        QCOMPARE(fixed.color(QPalette::Base), poor.color(QPalette::Base));
        QCOMPARE(fixed.color(QPalette::Highlight), poor.color(QPalette::Highlight));
        QVERIFY(fixed.color(QPalette::Text).lightness() < poor.color(QPalette::Text).lightness());
        QCOMPARE(contrastratio(Qt::black, Qt::white), 21.0);
        const QPalette light = paletteof(Theme::Light, poor);
        QCOMPARE(paletteof(Theme::System, light).color(QPalette::Highlight),
                 light.color(QPalette::Highlight));

        // A desktop this poor in its menus too: the menus that drop down are made readable.
        poor.setColor(QPalette::Window, QColor(240, 240, 240));
        poor.setColor(QPalette::WindowText, QColor(175, 175, 175));
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QApplication::setPalette(poor);
        QMenu* file = act("mnufile")->menu();
        file->popup(w().mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        for (const auto& [text, back] : {std::pair{QPalette::WindowText, QPalette::Window},
                                         std::pair{QPalette::HighlightedText, QPalette::Highlight}})
            QVERIFY(contrastratio(file->palette().color(text), file->palette().color(back)) >=
                    readablecontrast);
        QCOMPARE(file->palette().color(QPalette::Highlight), poor.color(QPalette::Highlight));
        file->hide();
    }

    // View ▸ Score: a window of its own that follows the text, the mode, the caret and Go!;
    // a click on a note puts the caret at its letter; it comes back at the next start.
    void scorefollowsthetextandplaying() {
        QSettings settings(file("score.ini"), QSettings::IniFormat);
        w().remember(settings);
        QVERIFY(!w().score());  // built when first shown
        settext(QStringLiteral("qwe"));
        act("mnuscore")->trigger();
        ScoreView* score = w().score();
        QVERIFY(score && score->isVisible() && score->isWindow());
        QVERIFY(QTest::qWaitForWindowExposed(score));
        QCOMPARE(edit()->size(), QSize(457, 233));  // the main window keeps its size
        QCOMPARE(score->score().characters, std::size_t(3));
        // A typed key is in the score at once; a Mode change spells it again.
        QTest::keyClick(edit(), Qt::Key_R);
        QCOMPARE(score->score().characters, std::size_t(4));
        QCOMPARE(score->score().score.bars[0][1].spelling, (Spelling{'A', 1, 2}));
        act("mnumajor")->trigger();
        QCOMPARE(score->score().score.bars[0][1].spelling, (Spelling{'B', 0, 2}));
        QCOMPARE(score->score().score.key.fifths, 3);
        // The caret is marked where it is; a click on a note puts it before that note's letter,
        // line breaks (two characters, one in the text box) counted right.
        settext(QStringLiteral("q\r\nwer"));
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(3);  // before e
        edit()->setTextCursor(cursor);
        QCOMPARE(score->caret(), std::size_t(4));
        QTest::mouseClick(score->viewport(), Qt::LeftButton, {}, score->characterrect(3).center());
        QCOMPARE(edit()->textCursor().position(), 2);  // before w
        QCOMPARE(score->caret(), std::size_t(3));
        // Go!: each character is highlighted in the score as it is in the text, drawn so.
        settext(QStringLiteral("qw,e"));
        std::vector<int> heard;
        int drawn = 0;
        const auto watching = connect(&w(), &Zirpel::highlighted, this, [&](int) {
            heard.push_back(score->highlighted());
            if (score->highlighted() < 0) return;
            const QImage image = score->viewport()->grab().toImage();
            const QRect column = score->characterrect(std::size_t(score->highlighted()));
            int lit = 0;
            for (int y = column.top(); y < column.bottom(); ++y)
                for (int x = column.left(); x < column.right(); ++x)
                    lit += image.pixelColor(QPoint(x, y) * image.devicePixelRatio()) ==
                           score->palette().color(QPalette::Highlight);
            drawn += lit > column.width() * column.height() / 2;
        });
        const auto unwatch = qScopeGuard([&] { disconnect(watching); });
        act("mnugo")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w().timer1().isEnabled(), 3000);
        QCOMPARE(heard, (std::vector<int>{0, 1, 2, 3, -1}));
        QCOMPARE(drawn, 4);
        // Closed, it is unchecked; shown again, it is remembered for the next start, where it was.
        score->close();
        QVERIFY(!act("mnuscore")->isChecked());
        act("mnuscore")->trigger();
        QVERIFY(w().score()->isVisible());
        w().score()->resize(700, 333);
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        QVERIFY(w().close());
        w().score()->close();  // as the program ending closes its windows: still remembered as shown
        window_.make();
        w().remember(settings);
        QVERIFY(!w().score());  // not before the window is up
        w().show();
        QTRY_VERIFY(w().score() && w().score()->isVisible());
        QVERIFY(act("mnuscore")->isChecked());
        QCOMPARE(w().score()->size(), QSize(700, 333));
    }

    // Help ▸ Keyboard Map: every key with its note in the current mode, following a Mode
    // change, lit as it sounds (typed or played by Go!), each with a name a screen reader says.
    void keyboardmapshowsandlightsthenotes() {
        QVERIFY(!w().help().keyboardmap());  // built when first opened
        QTest::keyClick(edit(), Qt::Key_F1);
        KeyboardMapWindow* map = w().help().keyboardmap();
        QVERIFY(map && map->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(map));
        auto key = [map](char letter) {
            return map->findChild<QLabel*>(QStringLiteral("key_") + QChar(letter));
        };
        QCOMPARE(key('q')->text(), QStringLiteral("Q\nA2\n110 Hz"));
        QCOMPARE(QAccessible::queryAccessibleInterface(map)->role(), QAccessible::Window);
        QCOMPARE(key('p')->text(), QStringLiteral("P\nF♯3\n185 Hz"));
        QCOMPARE(key('p')->accessibleName(),
                 QStringLiteral("p: F sharp 3, 185 Hz"));  // accidentals said as words
        // View ▸ Note Names: German letters (B is H), then solfège, then the language's again.
        act("mnunamesgerman")->trigger();
        QCOMPARE(key('e')->text(), QStringLiteral("E\nH2\n123 Hz"));
        QCOMPARE(key('w')->accessibleName(), QStringLiteral("w: Ais 2, 117 Hz"));
        act("mnunamesfrench")->trigger();
        QCOMPARE(key('r')->text(), QStringLiteral("R\ndo3\n131 Hz"));
        QCOMPARE(key('t')->accessibleName(), QStringLiteral("t: do dièse 3, 139 Hz"));
        act("mnunameslanguage")->trigger();
        act("mnumajor")->trigger();
        QCOMPARE(key('p')->accessibleName(), QStringLiteral("p: C sharp 4, 277 Hz"));
        QCOMPARE(key('m')->text(), QStringLiteral("M\nE6\n1319 Hz"));
        // Resizable, and the captions grow with it.
        const int small = key('q')->font().pixelSize();
        map->resize(1200, 420);
        QTRY_VERIFY(key('q')->font().pixelSize() > small);

        activate();
        std::vector<char> lit;
        tones_.afterbeep = [&] { lit.push_back(map->lit()); };
        QTest::keyClick(edit(), Qt::Key_E);
        QCOMPARE(lit, std::vector<char>{'e'});
        QCOMPARE(map->lit(), char(0));  // out once it has sounded
        tones_.afterbeep = nullptr;
        settext(QStringLiteral("qw"));
        // What the map lights as each character is highlighted (the window lights it first).
        std::vector<char> played;
        const auto watching =
            connect(&w(), &Zirpel::highlighted, this, [&](int) { played.push_back(map->lit()); });
        const auto unwatch = qScopeGuard([&] { disconnect(watching); });
        act("mnugo")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w().timer1().isEnabled(), 3000);
        QCOMPARE(played, (std::vector<char>{'q', 'w', 0}));
        // Escape closes it; the next F1 builds it again.
        map->activateWindow();
        QTest::keyClick(map, Qt::Key_Escape);
        QTRY_VERIFY(!w().help().keyboardmap());
    }

    // Help ▸ Shortcuts lists every command that has keys; About says the version and what plays.
    void shortcutsandabout() {
        const QStringList lines = HelpMenu::shortcuts(*w().menuBar());
        for (const char* expected :
             {"Play! ▸ Go!\tCtrl+G", "File ▸ Open\tCtrl+O", "Help ▸ Keyboard Map\tF1",
              "View ▸ Zoom In\tCtrl++, Ctrl+=", "Play! ▸ Octave Down\tCtrl+Shift+Down"})
            QVERIFY2(lines.contains(QString::fromUtf8(expected)), qPrintable(lines.join(u'|')));
        int withkeys = 0;
        for (const QAction* each : w().findChildren<QAction*>())
            if (!each->shortcut().isEmpty() && !each->menu()) ++withkeys;
        QCOMPARE(lines.size(), withkeys);
        w().describesound([] { return QStringLiteral("PipeWire"); });
        const QString about = w().help().abouttext();
        QVERIFY2(about.contains(QStringLiteral(ZIRPEL_VERSION)) &&
                     about.contains(QStringLiteral("PipeWire, voice Sine")) &&
                     about.contains(QStringLiteral("MIT License")),
                 qPrintable(about));
        act("mnushortcuts")->trigger();
        QTRY_VERIFY(w().findChild<QDialog*>(QStringLiteral("shortcuts")));
    }

    // The text box and the menus have names a screen reader can say.
    void accessiblenames() {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit());
        QVERIFY(box);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Melody"));
        QVERIFY(!box->text(QAccessible::Description).isEmpty());
        // Every menu and item, as a screen reader walks the tree from the menu bar: a name, a
        // description, its keys; checkable items say whether they are checked.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w().menuBar());
        QVERIFY(bar);
        int items = 0;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* menu) {
            for (int i = 0; i < menu->childCount(); ++i) {
                QAccessibleInterface* item = menu->child(i);
                QVERIFY(item && item->isValid());
                if (item->role() == QAccessible::Separator) continue;
                auto* action = qobject_cast<QAction*>(item->object());
                QVERIFY(action);
                const QString name = item->text(QAccessible::Name);
                QVERIFY2(!name.isEmpty() && !name.contains(u'&'), qPrintable(action->objectName()));
                QVERIFY2(!item->text(QAccessible::Description).isEmpty(),
                         qPrintable(action->objectName() + u' ' + name));
                QCOMPARE(item->state().checked, action->isChecked());
                if (!action->shortcut().isEmpty())
                    QCOMPARE(item->text(QAccessible::Accelerator),
                             action->shortcut().toString(QKeySequence::NativeText));
                ++items;
                if (item->childCount() == 1) walk(item->child(0));
            }
        };
        walk(bar);
        QVERIFY2(items > 50, qPrintable(QString::number(items)));
        QAccessibleInterface* go = QAccessible::queryAccessibleInterface(act("mnugo"));
        QCOMPARE(go->text(QAccessible::Description), QStringLiteral("Plays the whole text"));
        QCOMPARE(go->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        // Go! pressed through its accessible action plays the text.
        settext(QStringLiteral("qw"));
        go->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(w().timer1().isEnabled());
        act("mnustop")->trigger();
        // A checkable item can be toggled; a menu is shown.
        QAccessibleInterface* loop = QAccessible::queryAccessibleInterface(act("mnuloop"));
        QVERIFY(loop->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        QVERIFY(!act("mnuloop")->isChecked());
        loop->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(act("mnuloop")->isChecked() && loop->state().checked);
        loop->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
