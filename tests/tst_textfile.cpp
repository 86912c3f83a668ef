/*
 * Runs readtextfile and writetextfile on real files in a temporary directory. The reading tests
 * fix the size limit, the decoding and the cases that yield no text. Most writing tests make a
 * save fail in some way and then compare the target's bytes with the old content. Those bytes are
 * prepared and checked with the support helpers and not with the functions under test, so a
 * mistake made alike in reading and writing cannot cancel out.
 */
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "document/textfile.h"
#include "support/files.h"
#include "support/machineguards.h"
#include "support/required.h"

// Reading and writing the melody files on a real file system.

class TestTextFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    void sizelimit_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<ReadStatus>("status");
        QTest::newRow("empty") << 0 << ReadStatus::Ok;
        QTest::newRow("32766 bytes, the largest") << 32766 << ReadStatus::Ok;
        QTest::newRow("32767 bytes") << 32767 << ReadStatus::TooLarge;
        QTest::newRow("32768 bytes") << 32768 << ReadStatus::TooLarge;
        QTest::newRow("a megabyte") << (1 << 20) << ReadStatus::TooLarge;
    }
    void sizelimit() {
        QFETCH(int, bytes);
        QFETCH(ReadStatus, status);
        QByteArray content(bytes, 'q');
        // Puts a space at index 7, 15, 23 and so on, which makes words of seven letters. With 0
        // bytes the loop does not run.
        for (int i = 7; i < bytes; i += 8) content[i] = ' ';
        writefile(path("size.txt"), content);
        const ReadResult result = readtextfile(path("size.txt"));
        QCOMPARE(result.status, status);
        // A file over the limit gives no text at all, not its first part.
        QCOMPARE(result.text, status == ReadStatus::Ok ? QString::fromLatin1(content) : QString());
    }

    void roundtripisexact() {
        const QString text =
            QStringLiteral("zirp zirp\r\nQ w E\r\n\t\u00e4\u00f6\u00fc\u00df \u20ac \u266a \U0001F3B5\r\n");
        QVERIFY(writetextfile(path("song.txt"), text));
        // No header, no byte-order mark, no line break added: just the text.
        QCOMPARE(bytesof(path("song.txt")), text.toUtf8());
        const ReadResult back = readtextfile(path("song.txt"));
        QCOMPARE(back.status, ReadStatus::Ok);
        QCOMPARE(back.text, text);
    }

    // The byte 0x80 tells Windows-1252 from Latin-1: it is the euro sign in the first and a
    // control character in the second.
    void windowsfilesdecode() {
        // Written on Western Windows: not valid UTF-8.
        writefile(path("cp1252.txt"), QByteArray("caf\xe9 \x80 na\xefve\r\nq", 15));
        const ReadResult result = readtextfile(path("cp1252.txt"));
        QCOMPARE(result.status, ReadStatus::Ok);
        QCOMPARE(result.text, QStringLiteral("caf\u00e9 \u20ac na\u00efve\r\nq"));
    }

    void openfailuresaresilent_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("no name") << QString();
        QTest::newRow("missing file") << QStringLiteral("missing.txt");
        QTest::newRow("a folder") << QStringLiteral(".");
    }
    void openfailuresaresilent() {
        QFETCH(QString, name);
        // An empty name is passed on as it is; filePath would turn it into the path of the
        // directory and so repeat the "." row.
        const ReadResult result = readtextfile(name.isEmpty() ? name : dir_.filePath(name));
        QCOMPARE(result.status, ReadStatus::Failed);
        QVERIFY(result.text.isEmpty());
    }

    void fifoisrefusedwithoutblocking() {
        const QString fifo = path("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opening a pipe normally waits for the other end, and nobody opens it here. The status
        // alone would not show a wait that ended late, so the time is checked too.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(readtextfile(fifo).status, ReadStatus::Failed);
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(!writetextfile(fifo, QStringLiteral("q")));
    }

    void failedsavekeepstheoldfile() {
        const QByteArray old("the old tune\r\n");
        writefile(path("readonly.txt"), old);
        // Renaming a new file over a read-only one is allowed if the folder is writable, so a save
        // that works by renaming has to look at the file's own permissions.
        QVERIFY(QFile::setPermissions(path("readonly.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QVERIFY(!writetextfile(path("readonly.txt"), QStringLiteral("new")));
        QCOMPARE(bytesof(path("readonly.txt")), old);

        writefile(path("plainfile"), old);
        // Three targets that cannot be files: a path below a plain file, a folder and an empty
        // name.
        QVERIFY(!writetextfile(path("plainfile/inside.txt"), QStringLiteral("new")));
        QVERIFY(!writetextfile(dir_.path(), QStringLiteral("new")));
        QVERIFY(!writetextfile(QString(), QStringLiteral("new")));
        QCOMPARE(bytesof(path("plainfile")), old);
    }

    void fullfilesystemkeepstheoldfile() {
        // A file system of 16 KiB, filled up but for a little.
        const QString mountpoint = path("small");
        QVERIFY(QDir().mkpath(mountpoint));
        const TmpfsMount small(QFile::encodeName(mountpoint), "size=16k");
        ZIRPEL_REQUIRE(small.mounted(), QStringLiteral("mounting a tmpfs (needs root)"));
        const QString target = mountpoint + QStringLiteral("/tune.txt");
        writefile(target, "the old tune");
        QFile filler(mountpoint + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // QFile buffers what it is given, so a full disk may show only in flush. The loop ends on
        // a short write or a failed flush; all the work is in the condition.
        while (filler.write(QByteArray(512, 'x')) == 512 && filler.flush()) {
        }
        filler.close();
        QVERIFY(!writetextfile(target, QString(8000, u'q')));
        QCOMPARE(bytesof(target), QByteArray("the old tune"));
        // entryList sorts by name unless told otherwise, so the expected order is fixed.
        QCOMPARE(QDir(mountpoint).entryList(QDir::Files),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("tune.txt")}));  // no temporary left
    }

    void sizelimitkeepstheoldfile() {
        // The same failure without root: the process may not write files past 1000 bytes.
        writefile(path("limited.txt"), "the old tune");
        // Kept outside the block so that the result is checked after the limit's scope has ended;
        // the limit concerns the whole process, not just this file.
        bool written = false;
        {
            const FileSizeLimit limit(1000);
            QVERIFY(limit.ok());
            written = writetextfile(path("limited.txt"), QString(5000, u'w'));
        }
        QVERIFY(!written);
        QCOMPARE(bytesof(path("limited.txt")), QByteArray("the old tune"));
    }

    void saveoverwritesandshortens() {
        QVERIFY(writetextfile(path("again.txt"), QStringLiteral("a long first version")));
        // The second text is shorter on purpose: written over the first without truncating, it
        // would leave "shortg first version".
        QVERIFY(writetextfile(path("again.txt"), QStringLiteral("short")));
        QCOMPARE(bytesof(path("again.txt")), QByteArray("short"));
        // Saving an empty text succeeds and leaves an empty file.
        QVERIFY(writetextfile(path("again.txt"), QString()));
        QCOMPARE(bytesof(path("again.txt")), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
