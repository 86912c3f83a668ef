#include <fcntl.h>

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "document/snapshot.h"
#include "support/audioanalysis.h"
#include "support/files.h"
#include "support/realapp.h"
#include "support/required.h"
#include "support/soundcapture.h"

// The File menu in a real window, through the real file dialogs and message boxes, driven by
// real key events.
class TestRealFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Waits for a window with this title to appear; its id, or empty.
    static QString waitforwindow(const QString& title, int timeoutms = 5000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutms) {
            const QStringList found = RealApp::windowsnamed(title);
            if (!found.isEmpty()) return found.first();
            QTest::qWait(50);
        }
        return {};
    }
    // Chooses a File menu item by its place, then answers the dialog with a path.
    static void filecommand(RealApp& app, int downs, const QString& dialogtitle, const QString& path) {
        app.keys({QStringLiteral("alt+f")});
        QTest::qWait(300);
        QStringList keys;
        for (int i = 0; i < downs; ++i) keys << QStringLiteral("Down");
        app.keys(keys << QStringLiteral("Return"));
        const QString dialog = waitforwindow(dialogtitle);
        QVERIFY2(!dialog.isEmpty(), qPrintable(dialogtitle));
        RealApp::xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        RealApp::xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), path});
        app.keys({QStringLiteral("Return")});
        QTest::qWait(500);
    }
    // The program's home and XDG folders, shared by runs one after the other.
    static void sharehome(RealApp& app, const QTemporaryDir& home) {
        app.environment[QStringLiteral("HOME")] = home.path();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = home.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(folder);
            app.environment[QString::fromLatin1(name)] = folder;
        }
    }
    // Answers the question about work kept by an earlier run with its default: Recover.
    static void recoverkeptwork(RealApp& app) {
        const QString question = waitforwindow(QStringLiteral("zirpeleditor"));
        QVERIFY2(!question.isEmpty(), "no question about the work kept by the earlier run");
        RealApp::xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
        app.keys({QStringLiteral("Return")});
        QTest::qWait(300);
        QVERIFY(RealApp::windowsnamed(QStringLiteral("zirpeleditor")).isEmpty());
        app.focus();
    }
    static void dismissmessage(RealApp& app) {
        const QString box = waitforwindow(QStringLiteral("zirpeleditor"));
        QVERIFY2(!box.isEmpty(), "no message box titled zirpeleditor");
        RealApp::xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        app.keys({QStringLiteral("Return")});
        QTest::qWait(300);
        QVERIFY(RealApp::windowsnamed(QStringLiteral("zirpeleditor")).isEmpty());
        app.focus();
    }

private slots:
    void initTestCase() {
        ZIRPEL_REQUIRE(RealApp::available(),
                       QStringLiteral("a display and xdotool (run through scripts/with-test-services.sh)"));
    }

    void saveaswritesthetypedtext() {
        RealApp app;
        QVERIFY(app.start());
        app.type(QStringLiteral("Zirp zirp"));
        app.keys({QStringLiteral("Return")});
        app.type(QStringLiteral("qwe"));
        QTest::qWait(400);
        filecommand(app, 3, QStringLiteral("Save As"), file("typed.txt"));
        // The Return key was saved as CR LF: a text that came from no file gets that line break,
        // while opened LF files keep theirs in the tests below.
        QCOMPARE(bytesof(file("typed.txt")), QByteArray("Zirp zirp\r\nqwe"));
        QVERIFY(RealApp::windowsnamed(QStringLiteral("zirpeleditor")).isEmpty());  // no message
    }

    void largestfileopensandplays() {
        QByteArray tune(32766, ' ');
        for (int i = 0; i < tune.size(); i += 2) tune[i] = 'q';
        writefile(file("largest.txt"), tune);
        RealApp app;
        QVERIFY(app.start());
        filecommand(app, 0, QStringLiteral("Open"), file("largest.txt"));
        QVERIFY(RealApp::windowsnamed(QStringLiteral("zirpeleditor")).isEmpty());
        app.focus();
        // Saved again under another name, it is the same file: it was loaded whole.
        filecommand(app, 3, QStringLiteral("Save As"), file("copy.txt"));
        QCOMPARE(bytesof(file("copy.txt")), tune);
        ZIRPEL_REQUIRE(SoundCapture::available(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        app.focus();
        SoundCapture capture;
        QVERIFY(capture.start());
        app.keys({QStringLiteral("ctrl+g")});
        QTest::qWait(1000);
        app.keys({QStringLiteral("ctrl+t")});
        int heard = 0;
        for (const HeardNote& n : notesof(capture.stop())) {
            if (std::fabs(n.freqhz - 110) < 1) ++heard;
        }
        QVERIFY2(heard >= 3, "the opened text did not play");
    }

    void toolargefilesays() {
        writefile(file("toolarge.txt"), QByteArray(32767, 'w'));
        RealApp app;
        QVERIFY(app.start());
        app.type(QStringLiteral("kept"));
        QTest::qWait(300);
        // Saving first leaves no unsaved change behind when Open is chosen, and the file shows
        // that the text was right beforehand.
        filecommand(app, 3, QStringLiteral("Save As"), file("kept.txt"));
        app.focus();
        filecommand(app, 0, QStringLiteral("Open"), file("toolarge.txt"));
        dismissmessage(app);
        // A new name makes these bytes come from the window as it is after the refusal, not from
        // the earlier save.
        filecommand(app, 3, QStringLiteral("Save As"), file("kept2.txt"));
        QCOMPARE(bytesof(file("kept2.txt")), QByteArray("kept"));
        QCOMPARE(bytesof(file("toolarge.txt")), QByteArray(32767, 'w'));
    }

    // A file named on the command line opens as Open would: Save writes back to it.
    void openedfromthecommandline() {
        writefile(file("named.txt"), "qw\nq");
        RealApp app;
        QVERIFY(app.start(QString(), {file("named.txt")}));
        // The caret stands at the start of a freshly opened text; without this the e would come
        // out in front.
        app.keys({QStringLiteral("ctrl+End")});
        app.type(QStringLiteral("e"));
        app.keys({QStringLiteral("ctrl+s")});
        QTest::qWait(300);
        QCOMPARE(bytesof(file("named.txt")), QByteArray("qw\nqe"));
    }

    // Typed into a file with LF line breaks, the program killed as a crash would end it: the
    // next run recovers the text, its file and its line-break style, and Save writes them.
    void workcomesbackafterakill() {
        // Declared outside the block so that the folder survives the first run and is still there
        // for the second.
        QTemporaryDir home;
        writefile(file("crash.txt"), "ab\ncd\n");
        {
            RealApp app;
            sharehome(app, home);
            QVERIFY(app.start(QString(), {file("crash.txt")}));
            app.type(QStringLiteral("qw"));
            // Kept within two seconds of the last change.
            QTest::qWait(3000);
            app.sendsignal(SIGKILL);
            QVERIFY(app.waitforexit(5000));
            // Confirms that the kill ended the program, so nothing could be written on the way out
            // and only the timed copy can bring the text back.
            QVERIFY(!app.exitednormally());
        }
        // The copy is kept elsewhere: the user's own file does not change until Save.
        QCOMPARE(bytesof(file("crash.txt")), QByteArray("ab\ncd\n"));
        RealApp app;
        sharehome(app, home);
        QVERIFY(app.start());
        recoverkeptwork(app);
        // No dialog is answered here, so this works only if the file's name was recovered along
        // with the text. The result has qw in front, where the caret stood, and LF breaks instead
        // of the CR LF of a new text.
        app.keys({QStringLiteral("ctrl+s")});
        QTest::qWait(300);
        QCOMPARE(bytesof(file("crash.txt")), QByteArray("qwab\ncd\n"));
    }

    // A terminating signal straight after typing: the work is kept before the program ends,
    // and nothing is asked.
    void workcomesbackafterasignal_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void workcomesbackafterasignal() {
        QFETCH(int, signal);
        QTemporaryDir home;
        {
            RealApp app;
            sharehome(app, home);
            QVERIFY(app.start());
            app.type(QStringLiteral("zxc"));
            // Sent with no wait after the typing, unlike the kill above, so the timed copy cannot
            // be relied on and the signal itself has to cause the keeping.
            app.sendsignal(signal);
            QVERIFY(app.waitforexit(5000));
            // A signal left to its default action would end the process abnormally; a normal exit
            // with code 0 shows that the program caught it and closed in order.
            QVERIFY(app.exitednormally());
            QCOMPARE(app.exitcode(), 0);
        }
        RealApp app;
        sharehome(app, home);
        QVERIFY(app.start());
        recoverkeptwork(app);
        // This text never had a file, so it takes Save As to give it a name.
        filecommand(app, 3, QStringLiteral("Save As"), file("signalled.txt"));
        QCOMPARE(bytesof(file("signalled.txt")), QByteArray("zxc"));
    }

    // A second instance never offers the first one's work while the first runs.
    void instancesleaveeachotherswork() {
        QTemporaryDir home;
        RealApp first;
        sharehome(first, home);
        QVERIFY(first.start());
        first.type(QStringLiteral("mine"));
        // Longer than the two seconds within which work is kept, so the second instance starts
        // with a copy already on disk.
        QTest::qWait(3000);
        {
            RealApp second;
            sharehome(second, home);
            QVERIFY(second.start());
            // Gives a question time to appear before its absence is taken as the answer.
            QTest::qWait(1500);
            QVERIFY(RealApp::windowsnamed(QStringLiteral("zirpeleditor")).isEmpty());
        }
        // With its owner dead the same copy is now offered to the third run. That shows it was
        // there all along, and that the second run kept quiet because the first was still alive.
        first.sendsignal(SIGKILL);
        QVERIFY(first.waitforexit(5000));
        RealApp third;
        sharehome(third, home);
        QVERIFY(third.start());
        recoverkeptwork(third);
        filecommand(third, 3, QStringLiteral("Save As"), file("mine.txt"));
        QCOMPARE(bytesof(file("mine.txt")), QByteArray("mine"));
    }

    // Killed while recording: the next run recovers exactly the last copy kept.
    void recordingcomesbackafterakill() {
        QTemporaryDir home;
        // How many steps get recorded depends on timing, so the expected text is read from the
        // copy on disk instead of being written out here.
        QString kept;
        {
            RealApp app;
            sharehome(app, home);
            QVERIFY(app.start());
            app.keys({QStringLiteral("ctrl+r")});
            app.keydown(QStringLiteral("q"));
            // At 100 ms a step this records about seven q; the check below asks for only three, to
            // allow for a slow start.
            QTest::qWait(700);
            app.keyup(QStringLiteral("q"));
            // Nothing is held now, so spaces are recorded. The wait is longer than the two seconds
            // between change and copy, so the last copy ends in spaces.
            QTest::qWait(2500);
            app.sendsignal(SIGKILL);
            QVERIFY(app.waitforexit(5000));
            const QStringList copies = QDir(home.filePath(QStringLiteral("xdg_state_home/zirpeleditor")))
                                           .entryList({QStringLiteral("*.snapshot")}, QDir::Files);
            // Exactly one copy: recording renews the same file instead of adding another each
            // time.
            QCOMPARE(copies.size(), 1);
            Snapshot snapshot;
            QCOMPARE(decodesnapshot(bytesof(home.filePath(QStringLiteral("xdg_state_home/zirpeleditor/")) +
                                            copies.first()),
                                    snapshot),
                     SnapshotProblem::None);
            kept = snapshot.text;
        }
        // Recorded steps: the held letter, then spaces.
        QVERIFY2(kept.startsWith(QStringLiteral("qqq")) && kept.endsWith(u' ') &&
                     kept.count(u'q') + kept.count(u' ') == kept.size(),
                 qPrintable(kept));
        RealApp app;
        sharehome(app, home);
        QVERIFY(app.start());
        recoverkeptwork(app);
        filecommand(app, 3, QStringLiteral("Save As"), file("recorded.txt"));
        QCOMPARE(QString::fromUtf8(bytesof(file("recorded.txt"))), kept);
    }

    // Open Recent across runs: its first item is the file opened last time.
    void openrecentremembers() {
        QTemporaryDir home;
        writefile(file("first.txt"), "first");
        writefile(file("second.txt"), "second");
        // The order matters: second.txt is opened last and so has to head the list in the third
        // run.
        for (const char* name : {"first.txt", "second.txt"}) {
            RealApp app;
            sharehome(app, home);
            QVERIFY(app.start(QString(), {file(name)}));
            // Ends the run in an orderly way. The text was not changed, so the next start is
            // expected to come up without a question about kept work.
            app.sendsignal(SIGTERM);
            QVERIFY(app.waitforexit(5000));
        }
        RealApp app;
        sharehome(app, home);
        QVERIFY(app.start());
        app.keys({QStringLiteral("alt+f")});
        QTest::qWait(300);
        // Down goes from Open to Open Recent, Right opens its submenu with the first item
        // selected, and the Return that follows chooses that item.
        app.keys({QStringLiteral("Down"), QStringLiteral("Right")});
        QTest::qWait(300);
        app.keys({QStringLiteral("Return")});
        QTest::qWait(500);
        // Typed at the caret's starting place and then saved, this q marks whichever file was
        // really opened.
        app.type(QStringLiteral("q"));
        app.keys({QStringLiteral("ctrl+s")});
        QTest::qWait(300);
        QCOMPARE(bytesof(file("second.txt")), QByteArray("qsecond"));
    }

    // A file whose name is no UTF-8 text (a byte 0xff) opens from the command line and from
    // the Open dialog, where it shows as U+FFFD, and saves back under its very bytes.
    void namesthatarenotext() {
        const QByteArray bytes = QFile::encodeName(dir_.path()) + "/lied \xff.txt";
        const auto writeraw = [&](const QByteArray& content) {
            QFile out;
            const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0 && out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            QCOMPARE(out.write(content), content.size());
        };
        const auto readraw = [&] {
            QFile in;
            const int fd = ::open(bytes.constData(), O_RDONLY);
            return fd >= 0 && in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)
                       ? in.readAll()
                       : QByteArray("<missing>");
        };
        writeraw("w");
        {
            // A QProcess would spell the argument as text: a shell gives the bytes as they are.
            RealApp app;
            app.environment[QStringLiteral("ZIRPEL_UNDER_TEST")] = RealApp::program();
            app.environment[QStringLiteral("ZIRPEL_FOLDER")] = dir_.path();
            qputenv("ZIRPEL_BENCH_PROGRAM", "/bin/sh");
            const bool started =
                app.start(QString(),
                          {QStringLiteral("-c"),
                           QStringLiteral(
                               "exec \"$ZIRPEL_UNDER_TEST\" \"$ZIRPEL_FOLDER/$(printf 'lied \\377.txt')\"")});
            qunsetenv("ZIRPEL_BENCH_PROGRAM");
            QVERIFY(started);
            QTest::qWait(500);
            QVERIFY(RealApp::windowsnamed(QStringLiteral("zirpeleditor")).isEmpty());  // no message
            app.type(QStringLiteral("q"));
            app.keys({QStringLiteral("ctrl+s")});
            QTest::qWait(500);
            QCOMPARE(readraw(), QByteArray("qw"));
        }
        writeraw("e");
        RealApp app;
        QVERIFY(app.start());
        filecommand(app, 0, QStringLiteral("Open"), dir_.path() + QStringLiteral("/lied \ufffd.txt"));
        QVERIFY(RealApp::windowsnamed(QStringLiteral("zirpeleditor")).isEmpty());
        app.focus();
        app.type(QStringLiteral("r"));
        app.keys({QStringLiteral("ctrl+s")});
        QTest::qWait(500);
        QCOMPARE(readraw(), QByteArray("re"));
        QVERIFY(!QFileInfo::exists(dir_.path() +
                                   QStringLiteral("/lied \ufffd.txt")));  // no file of the shown name
    }

    // Record! against the metronome writes one letter per letter step of the tempo (100 ms):
    // a key held for 1.6 s is 16 letters, as Go! then plays them back in the same time.
    void recordingkeepsthemetronomestime() {
        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("zirpeleditor"))));
        writefile(config.filePath(QStringLiteral("zirpeleditor/zirpeleditor.conf")),
                  "[play]\nmetronome=true\n");
        RealApp app;
        app.environment[QStringLiteral("XDG_CONFIG_HOME")] = config.path();
        QVERIFY(app.start());
        app.keys({QStringLiteral("ctrl+r")});
        QTest::qWait(2000);  // the count-in is a bar of 1.6 s
        app.keydown(QStringLiteral("q"));
        QTest::qWait(1600);
        app.keyup(QStringLiteral("q"));
        QTest::qWait(300);
        app.keys({QStringLiteral("ctrl+t")});
        QTest::qWait(300);
        filecommand(app, 3, QStringLiteral("Save As"), file("againsttheclicks.txt"));
        const QByteArray recorded = bytesof(file("againsttheclicks.txt"));
        const qsizetype held = recorded.count('q');
        qInfo("a key held for 1.6 s: %lld letters", static_cast<long long>(held));
        QVERIFY2(held >= 14 && held <= 18, recorded.constData());
        QCOMPARE(recorded.trimmed(), QByteArray(held, 'q'));  // one run of them, spaces around
    }

    // Answered on the command line without a display, as a terminal user meets it.
    void helpandversion_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("says");
        QTest::newRow("version") << QStringLiteral("--version") << QStringLiteral("zirpeleditor 1.");
        QTest::newRow("help") << QStringLiteral("--help") << QStringLiteral("[file]");
        QTest::newRow("-h") << QStringLiteral("-h") << QStringLiteral("--midi-out");
    }
    void helpandversion() {
        QFETCH(QString, option);
        QFETCH(QString, says);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("LANGUAGE"));
        process.setProcessEnvironment(env);
        process.start(RealApp::program(), {option});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput()) +
                            QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(out.contains(says), qPrintable(out));
    }

    // The form's red back colour is meant to hide behind the text box: a screenshot of the
    // window shows none of it, at any scale.
    void nobackcolourshowsatanyscale_data() {
        // 1.5 is the case where sizes in whole units may not fall on whole pixels, and an edge
        // could show through.
        QTest::addColumn<QString>("scale");
        QTest::newRow("1") << QStringLiteral("1");
        QTest::newRow("1.5") << QStringLiteral("1.5");
        QTest::newRow("2") << QStringLiteral("2");
    }
    void nobackcolourshowsatanyscale() {
        QFETCH(QString, scale);
        ZIRPEL_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty(),
                       QStringLiteral("ImageMagick's import, to take screenshots"));
        RealApp app;
        app.environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        QVERIFY(app.start());
        QTest::qWait(300);
        const QString shot = dir_.filePath(QStringLiteral("shot-%1.png").arg(scale));
        RealApp::run(QStringLiteral("import"), {QStringLiteral("-window"), app.windowid(), shot});
        const QImage image(shot);
        QVERIFY(!image.isNull());
        // A picture that failed to load or shows next to nothing would have no red either, so both
        // checks must pass before a count of zero means anything.
        QVERIFY(image.width() >= 457);
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(192, 0, 0)) ++red;
            }
        }
        QCOMPARE(red, 0);
    }

    // A refused Open leaves the name of the file the text came from: Ctrl+S writes there.
    void refusedopenkeepsthesavetarget() {
        writefile(file("a.txt"), "qw");
        // Well above the 32766 bytes that Open accepts, so this file is certain to be refused.
        writefile(file("big.txt"), QByteArray(40000, 'b'));
        RealApp app;
        QVERIFY(app.start());
        filecommand(app, 0, QStringLiteral("Open"), file("a.txt"));
        app.focus();
        app.keys({QStringLiteral("ctrl+End")});
        app.type(QStringLiteral("e"));
        app.keys({QStringLiteral("ctrl+s")});
        QTest::qWait(300);
        QCOMPARE(bytesof(file("a.txt")), QByteArray("qwe"));
        filecommand(app, 0, QStringLiteral("Open"), file("big.txt"));
        dismissmessage(app);
        // dismissmessage has given the focus back to the window, so the caret moves in the text
        // that is still there, qwe.
        app.keys({QStringLiteral("ctrl+End")});
        app.type(QStringLiteral("r"));
        app.keys({QStringLiteral("ctrl+s")});
        QTest::qWait(300);
        // One comparison settles two things: the r was added to the old text, and Ctrl+S still
        // wrote to a.txt.
        QCOMPARE(bytesof(file("a.txt")), QByteArray("qwer"));
        QCOMPARE(bytesof(file("big.txt")), QByteArray(40000, 'b'));
    }

    // An LF file opened through the real dialog and recorded onto; Go! during Record! ends
    // the recording with the text whole, and Save keeps the file's LF line breaks.
    void recordingthengokeepsthetextandlinebreaks() {
        writefile(file("lf.txt"), "qwe\nrty\n");
        RealApp app;
        QVERIFY(app.start());
        filecommand(app, 0, QStringLiteral("Open"), file("lf.txt"));
        app.focus();
        app.keys({QStringLiteral("ctrl+r")});
        // No key is held, so the recording appends only spaces, about seven of them.
        QTest::qWait(700);
        app.keys({QStringLiteral("ctrl+g")});
        QTest::qWait(700);
        app.keys({QStringLiteral("ctrl+t")});
        app.keys({QStringLiteral("ctrl+s")});
        QTest::qWait(300);
        const QByteArray saved = bytesof(file("lf.txt"));
        QVERIFY2(saved.startsWith("qwe\nrty\n"), saved.constData());
        QVERIFY2(saved.size() > 8, "nothing was recorded");
        // The first 8 bytes are the opened text: two lines of three letters, each with a one-byte
        // break. Whatever follows was recorded and must be spaces only.
        QCOMPARE(saved.mid(8), QByteArray(saved.size() - 8, ' '));  // no CR anywhere
    }

    // Exit with a changed text asks; Cancel (Escape) keeps the window, Save (Return) saves
    // through the Save As dialog and then ends the program.
    void exitasksaboutchangedtext() {
        RealApp app;
        QVERIFY(app.start());
        app.type(QStringLiteral("my tune"));
        // Clear is Ctrl+Q; the text box's undo brings the text back.
        app.keys({QStringLiteral("ctrl+q")});
        QTest::qWait(200);
        app.keys({QStringLiteral("ctrl+z")});
        QTest::qWait(200);
        auto exitcommand = [&] {
            app.keys({QStringLiteral("alt+f")});
            QTest::qWait(300);
            // Open, Open Recent, Save, Save As, Export..., Print..., Clear, Exit.
            app.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("Down"), QStringLiteral("Return")});
        };
        exitcommand();
        QString question = waitforwindow(QStringLiteral("zirpeleditor"));
        QVERIFY2(!question.isEmpty(), "Exit did not ask about the changed text");
        RealApp::xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
        app.keys({QStringLiteral("Escape")});
        QTest::qWait(500);
        QVERIFY(app.running());
        app.focus();
        exitcommand();
        question = waitforwindow(QStringLiteral("zirpeleditor"));
        QVERIFY(!question.isEmpty());
        RealApp::xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
        app.keys({QStringLiteral("Return")});
        const QString dialog = waitforwindow(QStringLiteral("Save As"));
        QVERIFY2(!dialog.isEmpty(), "Save did not ask for a name");
        RealApp::xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        RealApp::xdo(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), file("exit.txt")});
        app.keys({QStringLiteral("Return")});
        QVERIFY(app.waitforexit(5000));
        QCOMPARE(bytesof(file("exit.txt")), QByteArray("my tune"));
    }

    void readonlytargetstaysuntouched() {
        writefile(file("locked.txt"), "the old tune");
        // Only the file is locked; its folder stays writable, so a save that put a new file in its
        // place by renaming could succeed. The test asks for a refusal all the same. It needs an
        // ordinary user, as root may write despite these permissions.
        QVERIFY(QFile::setPermissions(file("locked.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        RealApp app;
        QVERIFY(app.start());
        app.type(QStringLiteral("new"));
        QTest::qWait(300);
        filecommand(app, 3, QStringLiteral("Save As"), file("locked.txt"));
        // The dialog asks before replacing an existing file: yes.
        const QString question = waitforwindow(QStringLiteral("Save As"), 2000);
        // A dialog that asks nothing is accepted as well, hence the shorter wait and no failure
        // when the question stays away.
        if (!question.isEmpty()) {
            RealApp::xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
            app.keys({QStringLiteral("alt+y")});
            QTest::qWait(500);
        }
        dismissmessage(app);
        QCOMPARE(bytesof(file("locked.txt")), QByteArray("the old tune"));
    }
};

// The test process shows no window of its own, so it needs only an event loop for its waits; the
// display is used by the program it starts.
QTEST_GUILESS_MAIN(TestRealFiles)
#include "tst_realfiles.moc"
