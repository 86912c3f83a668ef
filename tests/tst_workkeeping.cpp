#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/qtkeystate.h"
#include "document/snapshotstore.h"
#include "perform/tune.h"
#include "piece/workkeeper.h"
#include "support/fakedialogs.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/machineguards.h"
#include "support/required.h"
#include "support/windowfixture.h"
#include "ui/window/zirpel.h"

// What the window keeps beyond a run: snapshots of unsaved work offered back at the next
// start, the recent files and the window's place. On the offscreen platform, with a fake tone
// service and dialogs, in folders of the test's own.
class TestWorkKeeping : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<SnapshotStore> store_;
    WindowFixture window_;
    FakeTones& tones_ = window_.tones;
    FakeDialogs& dialogs_ = window_.dialogs;

    Zirpel& w() { return window_.w(); }
    QAction* act(const char* name) { return window_.act(name); }
    QString text() { return window_.text(); }
    void settext(const QString& t) { window_.settext(t); }
    QString file(const char* name) { return dir_->filePath(QString::fromLatin1(name)); }
    QString snapshots() { return dir_->filePath(QStringLiteral("state/zirpeleditor")); }
    QString settingsfile() { return dir_->filePath(QStringLiteral("settings.ini")); }

    // A window as the program makes it: remembering, and keeping work in the test's folder.
    void startwindow() {
        window_.close();
        store_.reset();
        settings_ = std::make_unique<QSettings>(settingsfile(), QSettings::IniFormat);
        store_ = std::make_unique<SnapshotStore>(snapshots());
        window_.make();
        w().remember(*settings_);
        w().keepwork(*store_);
        w().show();
    }
    // Work left behind by an instance that ended without saving it.
    QString leftbehind(const Snapshot& work) {
        SnapshotStore gone(snapshots());
        QString error;
        [&] { QVERIFY2(gone.write(encodesnapshot(work), error), qPrintable(error)); }();
        return gone.path();
    }
    static Snapshot work(const QString& text, const QString& filename = QString()) {
        Snapshot s;
        s.text = text;
        s.filename = filename;
        s.linebreaks = LineBreaks::Lf;
        s.mode = 2;  // Major
        s.taken = QDateTime::currentDateTimeUtc();
        return s;
    }
    static Snapshot readback(const QString& path) {
        Snapshot s;
        decodesnapshot(bytesof(path), s);
        return s;
    }
    // This instance's own snapshot, once it is there.
    Snapshot kept() {
        Snapshot s;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(store_->path()), 5000);
            QCOMPARE(decodesnapshot(bytesof(store_->path()), s), SnapshotProblem::None);
        }();
        return s;
    }

private slots:
    void init() {
        dialogs_ = FakeDialogs();
        dir_ = std::make_unique<QTemporaryDir>();
        startwindow();
    }
    void cleanup() {
        window_.close();
        store_.reset();
        settings_.reset();
    }

    void changedtextiskeptuntilsaved() {
        settext(QStringLiteral("qwe\r\nasd"));
        Snapshot s = kept();
        QCOMPARE(s.text, QStringLiteral("qwe\r\nasd"));
        QCOMPARE(s.filename, QString());
        QCOMPARE(s.mode, 0);
        // Saving: the work is on disk and its copy goes.
        dialogs_.filenames << file("tune.txt");
        act("mnusave")->trigger();
        QCOMPARE(bytesof(file("tune.txt")), QByteArray("qwe\r\nasd"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(store_->path()), 5000);
        // Changed again, then changed back to what was saved: kept, then removed.
        settext(QStringLiteral("qwe\r\nasdf"));
        QCOMPARE(kept().filename, file("tune.txt"));
        settext(QStringLiteral("qwe\r\nasd"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(store_->path()), 5000);
    }

    void recoveryanswers_data() {
        QTest::addColumn<Dialogs::RecoverAnswer>("answer");
        QTest::newRow("Recover") << Dialogs::RecoverAnswer::Recover;
        QTest::newRow("Discard") << Dialogs::RecoverAnswer::Discard;
        QTest::newRow("Later") << Dialogs::RecoverAnswer::Later;
    }
    void recoveryanswers() {
        QFETCH(Dialogs::RecoverAnswer, answer);
        writefile(file("tune.txt"), "old\nsaved text\n");
        const QString orphan = leftbehind(work(QStringLiteral("new\r\nwork\r\n"), file("tune.txt")));
        startwindow();
        dialogs_.recoveranswers = {answer};
        w().offerrecovery();
        QCOMPARE(dialogs_.recoverasked, QStringList{file("tune.txt")});
        QCOMPARE(dialogs_.messages, QStringList());
        QCOMPARE(QFileInfo::exists(orphan), answer == Dialogs::RecoverAnswer::Later);
        if (answer != Dialogs::RecoverAnswer::Recover) {
            QCOMPARE(text(), QString());
            QVERIFY(!w().modified());
        } else {
            QCOMPARE(text(), QStringLiteral("new\r\nwork\r\n"));
            QCOMPARE(w().filename(), file("tune.txt"));
            QVERIFY(w().modified());
            QCOMPARE(w().mode(), Mode::Major);
            QVERIFY(act("mnumajor")->isChecked());
            // Nothing was written to the file, and the work has a copy of this instance's.
            QCOMPARE(bytesof(file("tune.txt")), QByteArray("old\nsaved text\n"));
            QCOMPARE(kept().text, QStringLiteral("new\r\nwork\r\n"));
            // Saving writes it in the file's own line-break style.
            act("mnusave")->trigger();
            QCOMPARE(bytesof(file("tune.txt")), QByteArray("new\nwork\n"));
            QVERIFY(!w().modified());
        }
        // The next start asks again only about work left for later.
        dialogs_ = FakeDialogs();
        startwindow();
        w().offerrecovery();
        QCOMPARE(dialogs_.recoverasked.size(), answer == Dialogs::RecoverAnswer::Later ? 1 : 0);
    }

    // Work played in Word Based over Major is kept and recovered over Major, as it played.
    void wordbasedkeepsitsscalewhenrecovered() {
        act("mnumajor")->trigger();
        act("mnuwordbased")->trigger();
        settext(QStringLiteral("qwertyui"));
        const Snapshot s = kept();
        QCOMPARE(s.mode, int(Mode::WordBased));
        QCOMPARE(s.scale, int(Mode::Major));
        const Tune played = tunesteps(u"qwertyui", w().tuning());
        QVERIFY(played == tunesteps(u"qwertyui", tuningof(Mode::Major)));
        startwindow();  // the window before it left its copy behind
        dialogs_.recoveranswers = {Dialogs::RecoverAnswer::Recover};
        w().offerrecovery();
        QCOMPARE(text(), QStringLiteral("qwertyui"));
        QCOMPARE(w().mode(), Mode::WordBased);
        QVERIFY(act("mnuwordbased")->isChecked());
        QVERIFY(tunesteps(u"qwertyui", w().tuning()) == played);
    }

    // Recovered work whose new copy cannot be written (the disk is full) keeps its old copy.
    void recoveredworkkeepsitscopyuntilanotherisdown() {
        const QString mountpoint = dir_->filePath(QStringLiteral("state"));
        QVERIFY(QDir().mkpath(mountpoint));
        const TmpfsMount small(QFile::encodeName(mountpoint), "size=16k");
        ZIRPEL_REQUIRE(small.mounted(), QStringLiteral("mounting a tmpfs (needs root)"));
        const QString orphan = leftbehind(work(QString(3000, u'q')));
        QFile filler(mountpoint + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(512, 'x')) == 512 && filler.flush()) {
        }
        filler.close();
        startwindow();
        dialogs_.recoveranswers = {Dialogs::RecoverAnswer::Recover};
        w().offerrecovery();
        QCOMPARE(text(), QString(3000, u'q'));
        QVERIFY(w().modified());
        QCOMPARE(readback(orphan).text, QString(3000, u'q'));
        QTRY_COMPARE(dialogs_.messages.size(), 1);  // and the user is told, once
        window_.close();
        store_.reset();
    }

    // Several texts left behind are offered in one list: the one chosen is recovered, the
    // others wait for the next start; Discard All discards them all, Later keeps them all.
    void severalareofferedinonelist_data() {
        QTest::addColumn<Dialogs::RecoverAnswer>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("Recover") << Dialogs::RecoverAnswer::Recover << 199;
        QTest::newRow("Discard All") << Dialogs::RecoverAnswer::Discard << 0;
        QTest::newRow("Later") << Dialogs::RecoverAnswer::Later << 200;
    }
    void severalareofferedinonelist() {
        QFETCH(Dialogs::RecoverAnswer, answer);
        QFETCH(int, left);
        for (int i = 0; i < 200; ++i)
            leftbehind(work(QStringLiteral("text %1").arg(i), file("t%1.txt").arg(i)));
        startwindow();
        dialogs_.recoverchoices = {{answer, 7}};
        w().offerrecovery();
        QCOMPARE(dialogs_.recoverasked.size(), 0);
        QCOMPARE(dialogs_.recoverlists.size(), std::size_t(1));
        QCOMPARE(dialogs_.recoverlists.front().size(), std::size_t(200));
        if (answer == Dialogs::RecoverAnswer::Recover) {
            QCOMPARE(w().filename(), dialogs_.recoverlists.front()[7].filename);
            QCOMPARE(text(), QStringLiteral("text ") + w().filename().mid(file("t").size()).chopped(4));
        } else {
            QCOMPARE(text(), QString());
        }
        QCOMPARE(SnapshotStore(snapshots()).orphans().size(), std::size_t(left));
    }

    // Many copies that cannot be read make one message that fits the screen.
    void manybadsnapshotsmakeoneshortmessage() {
        for (int i = 0; i < 200; ++i) writefile(leftbehind(work(QStringLiteral("x"))), "not a copy");
        startwindow();
        w().offerrecovery();
        QCOMPARE(dialogs_.messages.size(), 1);
        QVERIFY2(dialogs_.messages.first().count(u'\n') <= 5, qPrintable(dialogs_.messages.first()));
        QVERIFY2(dialogs_.messages.first().endsWith(QStringLiteral("And 195 more in %1.").arg(snapshots())),
                 qPrintable(dialogs_.messages.first()));
    }

    void badsnapshotsaresaidonce() {
        const QString truncated = leftbehind(work(QStringLiteral("cut")));
        writefile(truncated, encodesnapshot(work(QStringLiteral("cut short"))).chopped(3));
        const QString foreign = leftbehind(work(QStringLiteral("x")));
        writefile(foreign, "#!/bin/sh\nrm -rf /\n");
        const QString empty = leftbehind(work(QStringLiteral("x")));
        writefile(empty, QByteArray());
        const QString newer = leftbehind(work(QStringLiteral("x")));
        writefile(newer, encodesnapshot(work(QStringLiteral("x"))).replace("version 1", "version 7"));
        startwindow();
        w().offerrecovery();
        QCOMPARE(dialogs_.recoverasked, QStringList());
        QCOMPARE(dialogs_.messages.size(), 1);
        const QString message = dialogs_.messages.first();
        for (const QString& path : {truncated, foreign, empty, newer}) {
            QVERIFY2(message.contains(path), qPrintable(message));
            // Damaged copies are set aside; a newer version's is left for that version.
            QCOMPARE(QFileInfo::exists(path), path == newer);
            QCOMPARE(QFileInfo::exists(path + QStringLiteral(".unreadable")), path != newer);
        }
        QVERIFY(message.contains(QStringLiteral("cut short")));
        QVERIFY(message.contains(QStringLiteral("newer version")));
        // The program goes on as usual, and keeps its own work.
        settext(QStringLiteral("still works"));
        QCOMPARE(kept().text, QStringLiteral("still works"));
    }

    void afolderthatcannotbewrittenissaidonce() {
        writefile(file("state"), "a file where the folder should be");
        startwindow();
        settext(QStringLiteral("q"));
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_.messages.size(), 1, 5000);
        QVERIFY2(dialogs_.messages.first().contains(snapshots()), qPrintable(dialogs_.messages.first()));
        settext(QStringLiteral("qw"));
        QTest::qWait(int(WorkKeeper::interval.count()) + 500);
        QCOMPARE(dialogs_.messages.size(), 1);
    }

    // Discard answered before an Open that is then cancelled, or that fails: the text stays,
    // unsaved, and so does its copy. Once a file really replaces it, the copy goes.
    void anopenthatdoesnothappenkeepsthecopy() {
        settext(QStringLiteral("qwe"));
        kept();
        for (const QString& chosen : {QString(), file("missing.txt"), dir_->path()}) {
            dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
            dialogs_.filenames << chosen;
            act("mnuopen")->trigger();
            QCOMPARE(text(), QStringLiteral("qwe"));
            QTest::qWait(100);
            QVERIFY2(QFileInfo::exists(store_->path()), qPrintable(chosen));
        }
        QCOMPARE(kept().text, QStringLiteral("qwe"));
        writefile(file("other.txt"), "asd");
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
        dialogs_.filenames << file("other.txt");
        act("mnuopen")->trigger();
        QCOMPARE(text(), QStringLiteral("asd"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(store_->path()), 5000);
    }

    void closingasksandremovesthecopy() {
        settext(QStringLiteral("qwe"));
        kept();
        dialogs_.unsavedanswers = {Dialogs::UnsavedAnswer::Cancel, Dialogs::UnsavedAnswer::Discard};
        QVERIFY(!w().close());
        QVERIFY(QFileInfo::exists(store_->path()));
        QVERIFY(w().close());
        const QString path = store_->path();
        window_.close();  // the copy is removed by the time the window is gone
        QVERIFY(!QFileInfo::exists(path));
    }

    void anendingsessionkeepsthework() {
        settext(QStringLiteral("typed just now"));
        // No timer has run yet: the work goes to disk during the call.
        w().endsession();
        QVERIFY(QFileInfo::exists(store_->path()));
        QVERIFY(w().close());
        QCOMPARE(dialogs_.unsavedasked, 0);
        const QString path = store_->path();
        window_.close();
        store_.reset();
        Snapshot s;
        QCOMPARE(decodesnapshot(bytesof(path), s), SnapshotProblem::None);
        QCOMPARE(s.text, QStringLiteral("typed just now"));
        // And it is offered at the next start.
        startwindow();
        w().offerrecovery();
        QCOMPARE(dialogs_.recoverasked, QStringList{QString()});
    }

    void recentfiles() {
        QStringList files;
        for (int i = 0; i < 10; ++i) {
            files.prepend(file(qPrintable(QStringLiteral("tune%1.txt").arg(i))));
            writefile(files.first(), "q");
            QVERIFY(w().openfile(files.first()));
        }
        // Saved under a new name: first. Opened again: moved up, not listed twice.
        dialogs_.filenames << file("saved.txt");
        act("mnusaveas")->trigger();
        QVERIFY(w().openfile(files.at(3)));
        QStringList expected = {files.at(3), file("saved.txt"), files.at(0), files.at(1),
                                files.at(2), files.at(4),       files.at(5), files.at(6)};
        QCOMPARE(w().recent().files(), expected);
        // Across a restart, with a file gone meanwhile: it is listed greyed.
        QFile::remove(files.at(0));
        startwindow();
        QCOMPARE(w().recent().files(), expected);
        QMenu* menu = act("mnurecent")->menu();
        emit menu->aboutToShow();
        for (int i = 1; i <= 8; ++i) {
            QAction* item = act(qPrintable(QStringLiteral("mnurecent%1").arg(i)));
            QVERIFY(item);
            QVERIFY(item->text().contains(QDir::toNativeSeparators(expected.at(i - 1))));
            QCOMPARE(item->isEnabled(), expected.at(i - 1) != files.at(0));
        }
        // An item opens its file.
        act("mnurecent3")->trigger();  // files.at(0), gone: nothing changes
        act("mnurecent2")->trigger();
        QCOMPARE(w().filename(), file("saved.txt"));
        act("mnurecentclear")->trigger();
        QCOMPARE(w().recent().files(), QStringList());
        startwindow();
        QCOMPARE(w().recent().files(), QStringList());
    }

    // The voice is remembered; the mode is not (it starts as Chromatic).
    void voiceisremembered() {
        QCOMPARE(w().voice(), Voice::Sine);
        act("mnusquare")->trigger();
        act("mnumajor")->trigger();
        QCOMPARE(tones_.voice, Voice::Square);
        QVERIFY(act("mnusquare")->isChecked() && !act("mnusine")->isChecked());
        tones_.voice = Voice::Sine;
        startwindow();
        QCOMPARE(w().voice(), Voice::Square);
        QCOMPARE(tones_.voice, Voice::Square);
        QVERIFY(act("mnusquare")->isChecked() && !act("mnusine")->isChecked());
        QCOMPARE(w().mode(), Mode::Chromatic);
        act("mnusine")->trigger();
        startwindow();
        QCOMPARE(w().voice(), Voice::Sine);
    }

    void windowplaceisremembered() {
        w().move(123, 77);
        const QPoint place = w().pos();
        QVERIFY(w().close());
        startwindow();
        QCOMPARE(w().pos(), place);
    }
};

QTEST_MAIN(TestWorkKeeping)
#include "tst_workkeeping.moc"
