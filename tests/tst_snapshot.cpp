#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "document/snapshot.h"
#include "document/snapshotstore.h"
#include "support/files.h"
#include "support/machineguards.h"
#include "support/required.h"

// The data tables carry both types as columns; addColumn and QFETCH handle them through Qt's
// meta-type system.
Q_DECLARE_METATYPE(Snapshot)
Q_DECLARE_METATYPE(SnapshotProblem)

// Snapshots of unsaved work: their format, and the folder where instances keep them.
class TestSnapshot : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    static Snapshot sample(const QString& text = QStringLiteral("qwe\r\nrty")) {
        Snapshot s;
        s.filename = QStringLiteral("/home/me/tunes/my tune.txt");
        s.text = text;
        s.linebreaks = LineBreaks::Lf;
        s.mode = 3;
        s.taken = QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58), Qt::UTC);
        return s;
    }
    static Snapshot readback(const QString& path) {
        Snapshot s;
        const SnapshotProblem problem = decodesnapshot(bytesof(path), s);
        if (problem != SnapshotProblem::None)
            qWarning("%s: %s", qPrintable(path), qPrintable(describe(problem)));
        return s;
    }
    QString folder(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    void roundtrip_data() {
        QTest::addColumn<Snapshot>("snapshot");
        QTest::newRow("a saved file's text, LF style") << sample();
        // A null text must come back equal to itself, but QCOMPARE takes null and empty strings as
        // equal, so the format need not tell them apart.
        Snapshot untitled = sample(QString());
        untitled.filename.clear();
        untitled.linebreaks = LineBreaks::CrLf;
        QTest::newRow("untitled and emptied") << untitled;
        // The header consists of lines, so a newline in the file name would split its field if it
        // were stored raw. The percent sign checks that such a character in a name comes back
        // unchanged as well.
        Snapshot odd = sample(QStringLiteral("\u00e4\u00f6\u00fc \u266b\r\n\r\n\tend \U0001F3B5"));
        odd.filename = QStringLiteral("/tmp/100% odd\nname \u00e9.txt");
        QTest::newRow("any characters, any file name") << odd;
        // 40000 characters are more than the 32766 bytes that readtextfile accepts: work too long
        // to be opened as a file must still survive as a snapshot.
        QTest::newRow("over the largest file that opens") << sample(QString(40000, u'q'));
    }
    void roundtrip() {
        QFETCH(Snapshot, snapshot);
        Snapshot back;
        QCOMPARE(decodesnapshot(encodesnapshot(snapshot), back), SnapshotProblem::None);
        QCOMPARE(back.text, snapshot.text);
        QCOMPARE(back.filename, snapshot.filename);
        QCOMPARE(back.linebreaks, snapshot.linebreaks);
        QCOMPARE(back.mode, snapshot.mode);
        QCOMPARE(back.taken, snapshot.taken);
    }

    void badbytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<SnapshotProblem>("problem");
        const QByteArray good = encodesnapshot(sample());
        // The header ends at the first empty line. Adding 2 skips both newlines, so body is the
        // offset of the first text byte and body / 2 lies inside the header.
        const qsizetype body = good.indexOf("\n\n") + 2;
        QTest::newRow("empty") << QByteArray() << SnapshotProblem::Empty;
        QTest::newRow("a text file") << QByteArray("qwerty\r\n") << SnapshotProblem::NotOurs;
        QTest::newRow("binary") << QByteArray(70000, '\0') << SnapshotProblem::NotOurs;
        // Eight bytes are enough to recognise the start of a snapshot, so this counts as cut short
        // and not as foreign, unlike the "qwerty" row.
        QTest::newRow("cut in its first line") << good.left(8) << SnapshotProblem::Truncated;
        QTest::newRow("cut in the header") << good.left(body / 2) << SnapshotProblem::Truncated;
        QTest::newRow("cut in the text") << good.left(good.size() - 2) << SnapshotProblem::Truncated;
        QByteArray longer = good + "x";
        QTest::newRow("bytes after the text") << longer << SnapshotProblem::Damaged;
        QByteArray flipped = good;
        // The length still agrees with the header, so only a check on the content itself can
        // notice this.
        flipped[flipped.size() - 1] = 'Q';
        QTest::newRow("a changed byte") << flipped << SnapshotProblem::Damaged;
        QByteArray newer = good;
        // The version has to be judged before the rest: the added line is unknown to this version,
        // yet the answer must be Newer and not Damaged.
        newer.replace("version 1\n", "version 2\nsomething new\n");
        QTest::newRow("from a newer version") << newer << SnapshotProblem::Newer;
        QByteArray badmode = good;
        badmode.replace("mode 3\n", "mode three\n");
        QTest::newRow("a field that does not parse") << badmode << SnapshotProblem::Damaged;
        QByteArray nolength = good;
        nolength.replace("text ", "txt ");
        QTest::newRow("no text field") << nolength << SnapshotProblem::Damaged;
    }
    void badbytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(SnapshotProblem, problem);
        // The text differs from the one in the broken samples, so a decoder that fills its output
        // before it has checked everything would be caught.
        Snapshot untouched = sample(QStringLiteral("before"));
        Snapshot s = untouched;
        QCOMPARE(decodesnapshot(bytes, s), problem);
        QCOMPARE(s.text, untouched.text);  // nothing half-decoded is handed out
    }

    void instanceskeeptheirown() {
        const QString shared = folder("instances");
        // Held by pointer so that it can end in the middle of the test while second lives on.
        auto first = std::make_unique<SnapshotStore>(shared);
        SnapshotStore second(shared);
        QString error;
        QVERIFY2(first->write(encodesnapshot(sample(QStringLiteral("first"))), error), qPrintable(error));
        QVERIFY2(second.write(encodesnapshot(sample(QStringLiteral("second"))), error), qPrintable(error));
        QVERIFY(first->path() != second.path());
        // Both run: neither's work is anybody else's to offer.
        QVERIFY(second.orphans().empty());
        QVERIFY(SnapshotStore(shared).orphans().empty());
        // The first ends without removing its snapshot, as a crash would leave it.
        const QString left = first->path();
        // The path was copied beforehand because first is null from here on. Ending the store
        // gives up its claim on the file but leaves the file in place.
        first.reset();
        QVERIFY(QFileInfo::exists(left));
        SnapshotStore third(shared);
        std::vector<SnapshotStore::Orphan> found = third.orphans();
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found[0].path, QFileInfo(left).absoluteFilePath());
        QCOMPARE(found[0].problem, SnapshotProblem::None);
        QCOMPARE(found[0].snapshot.text, QStringLiteral("first"));
        // While the third offers it, no other instance does.
        QVERIFY(second.orphans().empty());
        // Without this, second.orphans() would stay empty as it was just above, since third still
        // holds the claim.
        SnapshotStore::release(found[0]);
        found = second.orphans();
        QCOMPARE(found.size(), std::size_t(1));
        SnapshotStore::discard(found[0]);
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(third.orphans().empty());
        // Removing its own leaves the others' alone.
        second.remove();
        QVERIFY(!QFileInfo::exists(second.path()));
    }

    void orphansnewestfirst() {
        const QString shared = folder("several");
        QStringList texts;
        for (const char* text : {"oldest", "middle", "newest"}) {
            SnapshotStore gone(shared);
            QString error;
            QVERIFY(gone.write(encodesnapshot(sample(QString::fromLatin1(text))), error));
            // Apart in time, so that their ages tell them apart (written in the same moment, a
            // file system's coarse clock can give them one age). The time is set on an open file.
            QFile written(gone.path());
            QVERIFY(written.open(QIODevice::ReadWrite));
            QVERIFY(written.setFileTime(QDateTime::currentDateTimeUtc().addSecs(texts.size() * 60),
                                        QFileDevice::FileModificationTime));
            texts.prepend(QString::fromLatin1(text));
        }
        QStringList found;
        for (const SnapshotStore::Orphan& orphan : SnapshotStore(shared).orphans())
            found << orphan.snapshot.text;
        QCOMPARE(found, texts);
    }

    void unreadableissetaside() {
        const QString shared = folder("broken");
        {
            SnapshotStore gone(shared);
            QString error;
            // The store writes the bytes as given without checking their format, so a snapshot cut
            // at 40 bytes reaches the disk. The block then ends the store and makes the file an
            // orphan.
            QVERIFY(gone.write(encodesnapshot(sample()).left(40), error));
        }
        SnapshotStore next(shared);
        std::vector<SnapshotStore::Orphan> found = next.orphans();
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found[0].problem, SnapshotProblem::Truncated);
        const QString path = found[0].path;
        SnapshotStore::setaside(found[0]);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(bytesof(path + QStringLiteral(".unreadable")), encodesnapshot(sample()).left(40));
        // The renamed file keeps its bytes but is no longer offered, so the same unreadable
        // snapshot does not come up again and again.
        QVERIFY(next.orphans().empty());
    }

    void afolderthatcannotbemade() {
        const QString file = folder("plainfile");
        writefile(file, "not a folder");
        // A path below a plain file cannot be created by any user, root included. Constructing the
        // store still works; the failure shows in write, with a message, and orphans() is just
        // empty.
        SnapshotStore store(file + QStringLiteral("/zirpeleditor"));
        QString error;
        QVERIFY(!store.write(encodesnapshot(sample()), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(store.orphans().empty());
    }

    void afulldiskkeepsthepreviouscopy() {
        // A file system of 16 KiB: the first copy fits, a larger second does not.
        const QString mountpoint = folder("small");
        QVERIFY(QDir().mkpath(mountpoint));
        const TmpfsMount small(QFile::encodeName(mountpoint), "size=16k");
        ZIRPEL_REQUIRE(small.mounted(), QStringLiteral("mounting a tmpfs (needs root)"));
        SnapshotStore store(mountpoint + QStringLiteral("/zirpeleditor"));
        QString error;
        QVERIFY2(store.write(encodesnapshot(sample(QStringLiteral("the first copy"))), error),
                 qPrintable(error));
        QVERIFY(!store.write(encodesnapshot(sample(QString(30000, u'q'))), error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readback(store.path()).text, QStringLiteral("the first copy"));
        // Nothing half-written is left beside it.
        const QStringList left = QDir(store.folder()).entryList(QDir::Files);
        QVERIFY2(left.filter(QStringLiteral(".new")).isEmpty(), qPrintable(left.join(u' ')));
    }

    void defaultfolder() {
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        const QByteArray home = qgetenv("HOME");
        // A failing QCOMPARE returns from the function at once, so the variables are put back by a
        // guard and not by statements at the end.
        auto restore = qScopeGuard([&] {
            qputenv("XDG_STATE_HOME", saved);
            qputenv("HOME", home);
        });
        // A fixed HOME gives the fallback a known answer: .local/state below it, used when
        // XDG_STATE_HOME is relative or unset.
        qputenv("HOME", "/home/someone");
        qputenv("XDG_STATE_HOME", "/var/state");
        QCOMPARE(SnapshotStore::defaultfolder(), QStringLiteral("/var/state/zirpeleditor"));
        qputenv("XDG_STATE_HOME", "relative/state");  // ignored, as a relative path must be
        QCOMPARE(SnapshotStore::defaultfolder(), QStringLiteral("/home/someone/.local/state/zirpeleditor"));
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(SnapshotStore::defaultfolder(), QStringLiteral("/home/someone/.local/state/zirpeleditor"));
    }
};

QTEST_GUILESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
