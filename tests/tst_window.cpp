#include <sys/resource.h>

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "platform/qtkeystate.h"
#include "support/fakes.h"
#include "support/files.h"
#include "ui/zirpel.h"

// The main window on the offscreen platform, with a fake tone service, the real key state,
// and the file dialog and message box replaced.
class TestWindow : public QObject {
    Q_OBJECT
    FakeTones tones_;
    std::unique_ptr<QtKeyState> keys_;
    std::unique_ptr<Zirpel> window_;
    QStringList messages_;
    QStringList answers_;  // file names the dialog returns, in turn; "" cancels
    QTemporaryDir dir_;

    Zirpel& w() { return *window_; }
    QString text() { return QString::fromStdU16String(w().textbox().text()); }
    void settext(const QString& t) { w().textbox().setText(t.toStdU16String()); }
    QString file(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }
    void activate() {
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        w().Text1->setFocus();
    }

private slots:
    void init() {
        tones_.calls.clear();
        tones_.afterBeep = nullptr;
        messages_.clear();
        answers_.clear();
        keys_ = std::make_unique<QtKeyState>();
        window_ = std::make_unique<Zirpel>(tones_, *keys_);
        w().showmessage = [this](const QString& t) { messages_ << t; };
        w().CommonDialog1.chooser = [this](CommonDialog::Kind, const QString&) {
            return answers_.isEmpty() ? QString() : answers_.takeFirst();
        };
        w().show();
        activate();
    }
    void cleanup() {
        window_.reset();
        keys_.reset();
    }

    void startstate() {
        QCOMPARE(w().windowTitle(), QStringLiteral("Zirpel!"));
        QCOMPARE(w().Text1->size(), QSize(457, 233));
        QCOMPARE(w().minimumSize(), w().maximumSize());  // cannot be resized
        QVERIFY(!(w().windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w().windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w().windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w().Text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w().Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w().Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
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
              {"mnusave", "Save", "Ctrl+S"},
              {"mnusaveas", "Save As", ""},
              {"mnuclear", "Clear", "Ctrl+Q"},
              {"mnuexit", "Exit", ""}}},
            {{"mnumode", "Mode", ""},
             {{"mnuchromatic", "Chromatic", ""},
              {"mnuwholetone", "Whole Tone", ""},
              {"mnumajor", "Major", ""},
              {"mnuminor", "Minor", ""},
              {"mnuhar", "Harmonic minor", ""},
              {"mnuwordbased", "Word Based", ""}}},
            {{"mnuplay", "Play!", ""},
             {{"mnugo", "Go!", "Ctrl+G"},
              {"mnustop", "Stop!", "Ctrl+T"},
              {"mnurecord", "Record!", "Ctrl+R"}}},
        };
        const QList<QAction*> top = w().menuBar()->actions();
        QCOMPARE(top.size(), table.size());
        auto caption = [](const QAction* a) { return QString(a->text()).remove(u'&'); };
        for (int i = 0; i < table.size(); ++i) {
            QCOMPARE(top[i]->objectName(), QString::fromLatin1(table[i].first.name));
            QCOMPARE(caption(top[i]), QString::fromLatin1(table[i].first.caption));
            const QList<QAction*> items = top[i]->menu()->actions();
            QCOMPARE(items.size(), table[i].second.size());  // no separators either
            for (int j = 0; j < items.size(); ++j) {
                const Row& row = table[i].second[j];
                QCOMPARE(items[j]->objectName(), QString::fromLatin1(row.name));
                QCOMPARE(caption(items[j]), QString::fromLatin1(row.caption));
                QCOMPARE(items[j]->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut)));
                QCOMPARE(items[j]->isChecked(), items[j] == w().mnuchromatic);
            }
        }
    }

    void typingplaysthekeys() {
        QTest::keyClick(w().Text1, Qt::Key_Q);
        QCOMPARE(tones_.calls, (std::vector<std::pair<int, int>>{{110, 100}}));
        tones_.calls.clear();
        QTest::sendKeyEvent(QTest::Click, w().Text1, Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
        QCOMPARE(tones_.freqs(), std::vector<int>{208});
        QCOMPARE(text(), QStringLiteral("qA"));
        QCOMPARE(w().tuning().basefreq, 110);
        tones_.calls.clear();
        QTest::keyClick(w().Text1, Qt::Key_Backspace);  // a change with no letter held
        QTest::keyClick(w().Text1, Qt::Key_7);
        QVERIFY(tones_.calls.empty());
        QCOMPARE(text(), QStringLiteral("q7"));
    }

    void modeitems() {
        w().mnumajor->trigger();
        w().mnuwordbased->trigger();
        for (QAction* item : w().mnumode->menu()->actions())
            QCOMPARE(item->isChecked(), item == w().mnuwordbased);
        QTest::keyClick(w().Text1, Qt::Key_A);
        QCOMPARE(tones_.freqs(), std::vector<int>{294});  // Major stays in force
        w().mnuwordbased->trigger();                      // choosing the checked item again keeps it checked
        QVERIFY(w().mnuwordbased->isChecked());
        w().mnuhar->trigger();
        QCOMPARE(w().tuning().haradj, std::int16_t(1));
        for (QAction* item : w().mnumode->menu()->actions()) QCOMPARE(item->isChecked(), item == w().mnuhar);
    }

    void shortcutsworkfromthetextbox() {
        settext(QStringLiteral("qwe"));
        QTest::keyClick(w().Text1, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(w().timer1().isEnabled());
        QTest::keyClick(w().Text1, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(w().timer2().isEnabled());
        QTest::keyClick(w().Text1, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(!w().timer1().isEnabled());
        QVERIFY(!w().timer2().isEnabled());
        QTest::keyClick(w().Text1, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(text().isEmpty());
    }

    void shortcutkeystillheldcounts() {
        // Clear with Ctrl+Q while Q is down sounds q.
        settext(QStringLiteral("abc"));
        tones_.calls.clear();
        QTest::keyPress(w().Text1, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(text().isEmpty());
        QCOMPARE(tones_.freqs(), std::vector<int>{110});
        QTest::keyRelease(w().Text1, Qt::Key_Q, Qt::ControlModifier);

        // Record with Ctrl+R while R is down writes an r.
        tones_.calls.clear();
        QTest::keyPress(w().Text1, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(w().timer2().isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(text().size(), 1, 2000);
        QCOMPARE(text(), QStringLiteral("r"));
        QTest::keyRelease(w().Text1, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(text(), QStringLiteral("r "), 2000);
        w().mnustop->trigger();
        QCOMPARE(tones_.freqs()[0], 20);  // the rest that paces the tick
        QCOMPARE(tones_.freqs()[1], 131);
    }

    void linebreaksaretwocharacters() {
        QTest::keyClicks(w().Text1, QStringLiteral("q"));
        QTest::keyClick(w().Text1, Qt::Key_Return);
        QTest::keyClicks(w().Text1, QStringLiteral("w"));
        QCOMPARE(text(), QStringLiteral("q\r\nw"));
        settext(QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(w().Text1->toPlainText(), QStringLiteral("a\nb\n"));
        QCOMPARE(text(), QStringLiteral("a\r\nb\r\n"));
        settext(QStringLiteral("x\u00a0y"));  // a no-break space survives as it is
        QCOMPARE(text(), QStringLiteral("x\u00a0y"));
    }

    void everysetisonechange() {
        int passes = 0;
        tones_.afterBeep = [&] { ++passes; };
        // Typing q holds it in the real key state until released.
        QTest::keyPress(w().Text1, Qt::Key_Q);
        passes = 0;
        settext(QStringLiteral("grow"));
        QCOMPARE(passes, 1);
        settext(QStringLiteral("grown"));
        QCOMPARE(passes, 2);
        settext(QStringLiteral("grown"));  // the same text is still a change
        QCOMPARE(passes, 3);
        settext(QString());
        QCOMPARE(passes, 4);
        QTest::keyRelease(w().Text1, Qt::Key_Q);
    }

    void playbackendsbyitselfandhighlights() {
        settext(QStringLiteral("qw\r\ne"));
        w().Text1->moveCursor(QTextCursor::End);
        const int caret = w().Text1->textCursor().position();
        tones_.calls.clear();
        QList<int> highlighted;
        tones_.afterBeep = [&] {
            const auto marks = w().Text1->extraSelections();
            highlighted << (marks.isEmpty() ? -1 : marks[0].cursor.selectionStart());
        };
        w().mnugo->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w().timer1().isEnabled(), 3000);
        QCOMPARE(tones_.freqs(), (std::vector<int>{110, 117, 123}));
        QCOMPARE(highlighted, (QList<int>{0, 1, 3}));  // the character being played
        QVERIFY(w().Text1->extraSelections().isEmpty());
        QCOMPARE(w().Text1->textCursor().position(), caret);
    }

    void exitwhileplayingstopseverything() {
        settext(QStringLiteral("qqqqqqqqqq"));
        w().mnugo->trigger();
        w().mnurecord->trigger();
        w().mnuexit->trigger();
        QVERIFY(!w().isVisible());
        QVERIFY(!w().timer1().isEnabled());
        QVERIFY(!w().timer2().isEnabled());
        tones_.calls.clear();
        QTest::qWait(200);
        QVERIFY(tones_.calls.empty());
    }

    void recordingfollowstheend() {
        settext(QStringLiteral("line one\r\n"));
        w().Text1->moveCursor(QTextCursor::Start);
        w().mnurecord->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(text().size() >= 13, 3000);
        w().mnustop->trigger();
        QVERIFY(text().startsWith(QStringLiteral("line one\r\n   ")));
        QCOMPARE(w().Text1->textCursor().position(), w().Text1->document()->characterCount() - 1);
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
        answers_ << file("tune.txt");
        w().mnuopen->trigger();
        QCOMPARE(text(), loads ? QString(bytes, u'w') : QStringLiteral("before"));
        QCOMPARE(messages_,
                 loads ? QStringList{} : QStringList{QStringLiteral("This file is longer than 32Kb")});
        QCOMPARE(w().CommonDialog1.FileName, file("tune.txt"));
    }

    void openfailuresandcancelaresilent() {
        settext(QStringLiteral("unsaved work"));
        answers_ << file("missing.txt");
        w().mnuopen->trigger();
        writefile(file("real.txt"), "real");
        answers_ << file("real.txt") << QString();
        w().mnuopen->trigger();
        settext(QStringLiteral("edited"));
        w().mnuopen->trigger();  // cancelled: the old file is not read again
        QCOMPARE(text(), QStringLiteral("edited"));
        QVERIFY(messages_.isEmpty());
        QCOMPARE(w().CommonDialog1.FileName, file("real.txt"));
    }

    void saveflow() {
        // Save with no name yet asks for one.
        settext(QStringLiteral("first\r\ntune \u00e9"));
        answers_ << file("first.txt");
        w().mnusave->trigger();
        QCOMPARE(bytesof(file("first.txt")), QStringLiteral("first\r\ntune \u00e9").toUtf8());
        // Save after Open writes back to the opened file, without asking.
        writefile(file("opened.txt"), "abc");
        answers_ << file("opened.txt");
        w().mnuopen->trigger();
        settext(QStringLiteral("abcd"));
        QTest::keyClick(w().Text1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(bytesof(file("opened.txt")), QByteArray("abcd"));
        QVERIFY(messages_.isEmpty());
        QVERIFY(answers_.isEmpty());
    }

    void savefailuresaresaid() {
        writefile(file("locked.txt"), "old");
        QVERIFY(QFile::setPermissions(file("locked.txt"), QFileDevice::ReadOwner));
        settext(QStringLiteral("new"));
        answers_ << file("locked.txt");
        w().mnusaveas->trigger();
        QCOMPARE(messages_, QStringList{QStringLiteral("File not saved")});
        w().mnusave->trigger();  // Save to the same name fails the same way
        QCOMPARE(messages_.size(), 2);
        QCOMPARE(bytesof(file("locked.txt")), QByteArray("old"));
        QCOMPARE(text(), QStringLiteral("new"));
    }

    void savetoafulldisksays() {
        writefile(file("full.txt"), "old");
        settext(QString(4000, u'z'));
        answers_ << file("full.txt");
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 100;  // writing past 100 bytes fails as on a full disk
        ::setrlimit(RLIMIT_FSIZE, &small);
        w().mnusaveas->trigger();
        ::setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(messages_, QStringList{QStringLiteral("File not saved")});
        QCOMPARE(bytesof(file("full.txt")), QByteArray("old"));
    }

    void saveascancelled() {
        settext(QStringLiteral("keep"));
        w().mnusaveas->trigger();  // never a name: nothing written, the message shown
        QCOMPARE(messages_, QStringList{QStringLiteral("File not saved")});
        answers_ << file("named.txt");
        w().mnusaveas->trigger();
        settext(QStringLiteral("changed"));
        w().mnusaveas->trigger();  // cancelled with a name: still nothing written
        QCOMPARE(bytesof(file("named.txt")), QByteArray("keep"));
        QCOMPARE(messages_.size(), 2);
        QCOMPARE(w().CommonDialog1.FileName, file("named.txt"));
    }

    void clearsoundsheldkeys() {
        settext(QStringLiteral("something"));
        QTest::keyPress(w().Text1, Qt::Key_P);
        tones_.calls.clear();
        w().mnuclear->trigger();
        QVERIFY(text().isEmpty());
        QCOMPARE(tones_.freqs(), std::vector<int>{185});
        QTest::keyRelease(w().Text1, Qt::Key_P);
        QCOMPARE(w().CommonDialog1.FileName, QString());
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
