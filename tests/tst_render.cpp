#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "document/filename.h"
#include "document/textfile.h"
#include "support/audioanalysis.h"
#include "support/files.h"
#include "support/machineguards.h"
#include "support/required.h"
#include "support/soundfile.h"

// zirpelrender as a user runs it: a text file in, a WAV file out, or a clear error.
class TestRender : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // exitCode is the program's own code, or -1 if it crashed. No test expects -1, so a crash
    // can't pass for the clean refusal that ends with 1.
    struct Run {
        int exitCode;
        QString error;
    };
    static Run render(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(ZIRPELRENDER), arguments);
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    // A file whose name is not UTF-8 text (a byte 0xff in it) is read by its very bytes, as
    // the command line gives them.
    void anamethatisnotutf8() {
        const QByteArray name = QFile::encodeName(dir_.path()) + QByteArray("/odd\xffname.txt");
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::write(fd, "qwe", 3) == 3);
        ::close(fd);
        // A command line holds bytes; a QProcess's arguments are text: a script carries them.
        writefile(file("run.sh"), "exec \"$1\" '" + name + "' -o \"$2\"\n");
        QProcess process;
        process.start(QStringLiteral("/bin/sh"),
                      {file("run.sh"), QStringLiteral(ZIRPELRENDER), file("odd.wav")});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QVERIFY(QFileInfo(file("odd.wav")).size() > 1000);
        // The window reads it by the same bytes.
        const ReadResult read = readtextfile(filenamefrombytes(name));
        QCOMPARE(read.status, ReadStatus::Ok);
        QCOMPARE(read.text, QStringLiteral("qwe"));
        ::unlink(name.constData());  // a name the temporary folder cannot spell to remove it
    }

    // The score as PDF, by the extension, by --format (to standard output too): a PDF of the
    // score's pages, titled after the text file, with no display to draw on.
    void writesthescoreaspdf() {
        writefile(file("tune.txt"), "qwertyu,iop QWERTY");
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        bare.remove(QStringLiteral("DISPLAY"));
        bare.remove(QStringLiteral("WAYLAND_DISPLAY"));
        bare.remove(QStringLiteral("QT_QPA_PLATFORM"));
        auto pdfinfo = [](const QString& path) {
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {path});
            info.waitForFinished(60000);
            return QString::fromUtf8(info.readAllStandardOutput());
        };
        for (const QStringList& output :
             {QStringList{file("tune.pdf")},
              QStringList{file("tune.score"), QStringLiteral("--format"), QStringLiteral("pdf")}}) {
            QProcess process;
            process.setProcessEnvironment(bare);
            process.start(QStringLiteral(ZIRPELRENDER),
                          QStringList{file("tune.txt"), QStringLiteral("-o")} + output);
            QVERIFY(process.waitForFinished(60000));
            QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
            const QString info = pdfinfo(output.first());
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+tune\\n"))),
                     qPrintable(info));
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        }
        QProcess piped;
        piped.setProcessEnvironment(bare);
        piped.start(QStringLiteral(ZIRPELRENDER),
                    {file("tune.txt"), QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("--format"),
                     QStringLiteral("pdf")});
        QVERIFY(piped.waitForFinished(60000));
        QCOMPARE(piped.exitCode(), 0);
        const QByteArray bytes = piped.readAllStandardOutput();
        QVERIFY(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"));
        const Run unwritable = render({file("tune.txt"), QStringLiteral("-o"), file("no/such/tune.pdf")});
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY2(unwritable.error.contains(QStringLiteral("cannot write")), qPrintable(unwritable.error));
    }

    // Every format, read back: the right pitches on the right timeline. Lossy encoders may
    // pad the start, so the timeline is taken from the first note.
    void playsastheprogramdoes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<double>("pace");   // how much faster than the plain tempo
        QTest::addColumn<double>("pitch");  // how much higher than untransposed
        QTest::newRow("wav") << QStringLiteral("tune.wav") << QStringList{} << true << 1.0 << 1.0;
        QTest::newRow("flac") << QStringLiteral("tune.flac") << QStringList{} << true << 1.0 << 1.0;
        QTest::newRow("ogg") << QStringLiteral("tune.ogg") << QStringList{} << false << 1.0 << 1.0;
        QTest::newRow("opus") << QStringLiteral("tune.opus") << QStringList{} << false << 1.0 << 1.0;
        QTest::newRow("mp3") << QStringLiteral("tune.mp3") << QStringList{} << false << 1.0 << 1.0;
        QTest::newRow("square voice")
            << QStringLiteral("square.wav")
            << QStringList{QStringLiteral("--voice"), QStringLiteral("square")} << false << 1.0 << 1.0;
        QTest::newRow("--format overrides the extension")
            << QStringLiteral("tune.sound") << QStringList{QStringLiteral("--format"), QStringLiteral("flac")}
            << true << 1.0 << 1.0;
        // (The click measure takes anything above 2.2 kHz for a click: m stays below it.)
        QTest::newRow("twice as fast, a fifth up")
            << QStringLiteral("fast.wav")
            << QStringList{QStringLiteral("--tempo"), QStringLiteral("200"), QStringLiteral("--transpose"),
                           QStringLiteral("7")}
            << true << 2.0 << std::pow(2.0, 7 / 12.0);
        QTest::newRow("at 80 %, a fourth down")
            << QStringLiteral("slow.flac")
            << QStringList{QStringLiteral("--tempo"), QStringLiteral("80"), QStringLiteral("--transpose"),
                           QStringLiteral("-5")}
            << true << 0.8 << std::pow(2.0, -5 / 12.0);
    }
    void playsastheprogramdoes() {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(bool, exact);
        QFETCH(double, pace);
        QFETCH(double, pitch);
        // q w E, a rest, r, a digit, a line break, then m: in Major.
        writefile(file("tune.txt"), "qwE r7\r\nm");
        const QString out = dir_.filePath(name);
        const Run run = render(QStringList{file("tune.txt"), QStringLiteral("-o"), out,
                                           QStringLiteral("--mode"), QStringLiteral("major")} +
                               options);
        QVERIFY2(run.exitCode == 0, qPrintable(run.error));
        const Capture wav = readsoundfile(out);
        QCOMPARE(wav.samplerate, 48000);
        auto notes = notesof(wav);
        if (!notes.empty()) {
            const double origin = notes.front().startms;
            for (HeardNote& n : notes) {
                n.startms -= origin;
                n.endms -= origin;
            }
        }
        struct Want {
            double start, end, freq;
        };
        // Sounding characters take 100 ms, silent ones 50 ms: 7, CR and LF make 150 ms.
        const Want want[] = {{0, 100, 110},   {100, 200, 123}, {200, 300, 147}, {300, 400, 0},
                             {400, 500, 147}, {500, 650, 0},   {650, 750, 1319}};
        QVERIFY2(notes.size() == 7, qPrintable(describe(notes)));
        for (int i = 0; i < 7; ++i) {
            QVERIFY2(std::fabs(notes[i].startms - want[i].start / pace) < 4, qPrintable(describe(notes)));
            QVERIFY2(std::fabs(notes[i].endms - want[i].end / pace) < 4, qPrintable(describe(notes)));
            // Whole hertz: a transposed note may lie half a hertz off the plain one moved.
            QVERIFY2(std::fabs(notes[i].freqhz - want[i].freq * pitch) <= want[i].freq * pitch * 0.005 + 0.5,
                     qPrintable(describe(notes)));
        }
        if (!exact) return;
        QVERIFY(worstclickdb(wav) < -6);
        // Ends with the last note's release.
        QVERIFY2(std::fabs(wav.samples.size() / 48.0 - (750 / pace + 3)) < 2,
                 qPrintable(QString::number(wav.samples.size())));
    }

    // "-o -" streams the same WAV to standard output, its length declared up front.
    void writestostandardoutput() {
        writefile(file("tune.txt"), "qwE r7\r\nm");
        QVERIFY(render({file("tune.txt"), QStringLiteral("-o"), file("tune.wav")}).exitCode == 0);
        QProcess process;
        // "-" has no extension to tell the format by and no --format is given, so this also holds
        // the program to WAV as its choice for standard output.
        process.start(QStringLiteral(ZIRPELRENDER),
                      {file("tune.txt"), QStringLiteral("-o"), QStringLiteral("-")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // The comparison covers the header too, so a length field that differed from the one in
        // the file would fail here.
        QCOMPARE(process.readAllStandardOutput(), bytesof(file("tune.wav")));
    }

    // The text from standard input ("-"), or from a pipe named as a file (what <(...) gives):
    // the same sound as from the file; a stream longer than a file may be is refused.
    void readsstandardinputandpipes() {
        const QByteArray text = "qwE r7\r\nm";
        writefile(file("tune.txt"), text);
        QVERIFY(render({file("tune.txt"), QStringLiteral("-o"), file("fromfile.wav")}).exitCode == 0);
        QProcess fromstdin;
        fromstdin.start(QStringLiteral(ZIRPELRENDER),
                        {QStringLiteral("-"), QStringLiteral("-o"), file("fromstdin.wav")});
        QVERIFY(fromstdin.waitForStarted());
        fromstdin.write(text);
        fromstdin.closeWriteChannel();
        QVERIFY(fromstdin.waitForFinished(60000));
        QVERIFY2(fromstdin.exitCode() == 0, fromstdin.readAllStandardError().constData());
        QCOMPARE(bytesof(file("fromstdin.wav")), bytesof(file("fromfile.wav")));

        const QByteArray fifo = QFile::encodeName(file("tune.fifo"));
        QVERIFY(mkfifo(fifo.constData(), 0600) == 0);
        QProcess fromfifo;
        fromfifo.start(QStringLiteral(ZIRPELRENDER),
                       {file("tune.fifo"), QStringLiteral("-o"), file("fromfifo.wav")});
        QVERIFY(fromfifo.waitForStarted());
        {
            QFile writer(file("tune.fifo"));
            QVERIFY(writer.open(QIODevice::WriteOnly));  // meets the reader
            QCOMPARE(writer.write(text), text.size());
        }
        QVERIFY(fromfifo.waitForFinished(60000));
        QVERIFY2(fromfifo.exitCode() == 0, fromfifo.readAllStandardError().constData());
        QCOMPARE(bytesof(file("fromfifo.wav")), bytesof(file("fromfile.wav")));

        QProcess toolong;
        toolong.start(QStringLiteral(ZIRPELRENDER),
                      {QStringLiteral("-"), QStringLiteral("-o"), file("long.wav")});
        QVERIFY(toolong.waitForStarted());
        toolong.write(QByteArray(40000, 'q'));
        toolong.closeWriteChannel();
        QVERIFY(toolong.waitForFinished(60000));
        QCOMPARE(toolong.exitCode(), 1);
        QVERIFY(QString::fromUtf8(toolong.readAllStandardError()).contains(QStringLiteral("standard input")));
        QVERIFY(!QFileInfo::exists(file("long.wav")));
    }

    void version() {
        QProcess process;
        process.start(QStringLiteral(ZIRPELRENDER), {QStringLiteral("--version")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        // The pattern is tied to the start but not to the end, so a third number or more text
        // after the first two is accepted.
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("^zirpelrender \\d+\\.\\d+"))));
    }

    // A device or a FIFO named as the output is written in place, never replaced by a file:
    // /dev/null takes the sound, a reader at a FIFO gets the whole WAV, and /dev/full says
    // why it could not be written.
    void specialoutputsarewritteninplace_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("/dev/null") << QStringLiteral("/dev/null") << 0 << QString();
        QTest::newRow("/dev/full") << QStringLiteral("/dev/full") << 1
                                   << QStringLiteral("No space left on device");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << 0 << QString();
        QTest::newRow("/dev/null, a MIDI file") << QStringLiteral("/dev/null mid") << 0 << QString();
        QTest::newRow("/dev/full, a MIDI file")
            << QStringLiteral("/dev/full mid") << 1 << QStringLiteral("No space left on device");
    }
    void specialoutputsarewritteninplace() {
        QFETCH(QString, target);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        writefile(file("tune.txt"), "qwe");
        QVERIFY(render({file("tune.txt"), QStringLiteral("-o"), file("tune.wav")}).exitCode == 0);
        const bool fifo = target == QStringLiteral("fifo");
        const bool midi = target.endsWith(QStringLiteral(" mid"));
        const QString path = fifo ? file("out.fifo") : midi ? target.chopped(4) : target;
        if (fifo) QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        QProcess process;
        process.start(QStringLiteral(ZIRPELRENDER),
                      {file("tune.txt"), QStringLiteral("-o"), path, QStringLiteral("--format"),
                       midi ? QStringLiteral("mid") : QStringLiteral("wav")});
        QVERIFY(process.waitForStarted());
        QByteArray read;
        if (fifo) {
            QFile reader(path);
            QVERIFY(reader.open(QIODevice::ReadOnly));  // meets the writer
            read = reader.readAll();
        }
        QVERIFY(process.waitForFinished(60000));
        const QString error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == exitCode, qPrintable(error));
        QVERIFY2(error.contains(says), qPrintable(error));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY2(fifo ? S_ISFIFO(status.st_mode) : S_ISCHR(status.st_mode), "replaced by a file");
        if (fifo) QCOMPARE(read, bytesof(file("tune.wav")));
        if (fifo) QFile::remove(path);
    }

    // A disk that fills while the file is written, in every format and at any point: the
    // reason is said, nothing is left behind, and a file already there is as it was.
    void afulldiskissaid_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("size");
        for (const char* format : {"wav", "flac", "ogg", "mp3"})
            for (const char* size : {"4k", "40k", "200k"})
                QTest::addRow("%s, %s", format, size) << format << size;
        for (const char* format : {"mid", "musicxml", "pdf"})
            QTest::addRow("%s, 4k", format) << format << "4k";
        QTest::newRow("musicxml, 40k") << "musicxml"
                                       << "40k";
    }
    void afulldiskissaid() {
        QFETCH(QString, format);
        QFETCH(QString, size);
        const QString mountpoint = dir_.filePath(QStringLiteral("tiny"));
        QVERIFY(QDir().mkpath(mountpoint));
        const TmpfsMount tiny(QFile::encodeName(mountpoint), QByteArray("size=") + size.toLatin1());
        ZIRPEL_REQUIRE(tiny.mounted(), QStringLiteral("mounting a tmpfs (needs root)"));
        const QString out = mountpoint + QStringLiteral("/out.") + format;
        writefile(out, "the old file");
        writefile(file("long.txt"), QByteArray(2000, 'q'));
        const Run run = render({file("long.txt"), QStringLiteral("-o"), out});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.error.contains(QStringLiteral("No space left on device")), qPrintable(run.error));
        QCOMPARE(bytesof(out), QByteArray("the old file"));
        QCOMPARE(QDir(mountpoint).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.") + format});
    }

    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        const QString out = dir_.filePath(QStringLiteral("out.wav"));
        QTest::newRow("missing file")
            << QStringList{file("missing.txt"), QStringLiteral("-o"), out} << "cannot read";
        QTest::newRow("too large") << QStringList{file("large.txt"), QStringLiteral("-o"), out}
                                   << "longer than 32766 bytes";
        QTest::newRow("unknown mode") << QStringList{file("ok.txt"), QStringLiteral("-o"), out,
                                                     QStringLiteral("--mode"), QStringLiteral("jazz")}
                                      << "unknown mode";
        QTest::newRow("unknown voice") << QStringList{file("ok.txt"), QStringLiteral("-o"), out,
                                                      QStringLiteral("--voice"), QStringLiteral("kazoo")}
                                       << "unknown voice";
        QTest::newRow("unwritable output")
            << QStringList{file("ok.txt"), QStringLiteral("-o"), file("ok.txt") + QStringLiteral("/out.wav")}
            << "cannot write";
        QTest::newRow("no output named") << QStringList{file("ok.txt")} << "-o";
        QTest::newRow("unknown extension")
            << QStringList{file("ok.txt"), QStringLiteral("-o"), dir_.filePath(QStringLiteral("out.xyz"))}
            << "cannot tell the format";
        QTest::newRow("unknown format") << QStringList{file("ok.txt"), QStringLiteral("-o"), out,
                                                       QStringLiteral("--format"), QStringLiteral("aiff")}
                                        << "unknown format";
        QTest::newRow("no input named") << QStringList{QStringLiteral("-o"), out} << "one text file";
        for (const char* tempo : {"0", "24", "401", "fast", "100.5"}) {
            QTest::addRow("tempo %s", tempo)
                << QStringList{file("ok.txt"), QStringLiteral("-o"), out, QStringLiteral("--tempo"),
                               QString::fromLatin1(tempo)}
                << "is not a whole number from 25 to 400";
        }
        for (const char* transpose : {"13", "-13", "up"}) {
            QTest::addRow("transpose %s", transpose)
                << QStringList{file("ok.txt"), QStringLiteral("-o"), out, QStringLiteral("--transpose"),
                               QString::fromLatin1(transpose)}
                << "is not a whole number from -12 to 12";
        }
        QTest::newRow("output is the input")
            << QStringList{file("ok.txt"), QStringLiteral("-o"), file("ok.txt")} << "the text file itself";
        QTest::newRow("output is the input, another way")
            << QStringList{file("ok.txt"), QStringLiteral("-o"), dir_.path() + QStringLiteral("/./ok.txt")}
            << "the text file itself";
        QTest::newRow("output is a link to the input")
            << QStringList{file("ok.txt"), QStringLiteral("-o"), file("link.txt")} << "the text file itself";
        QTest::newRow("output is a hard link to the input")
            << QStringList{file("ok.txt"), QStringLiteral("-o"), file("hardlink.txt")}
            << "the text file itself";
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        writefile(file("ok.txt"), "qwe");
        writefile(file("large.txt"), QByteArray(32767, 'q'));
        QFile::remove(file("link.txt"));
        QFile::remove(file("hardlink.txt"));
        QVERIFY(QFile::link(file("ok.txt"), file("link.txt")));
        QCOMPARE(::link(qPrintable(file("ok.txt")), qPrintable(file("hardlink.txt"))), 0);
        const Run run = render(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(bytesof(file("ok.txt")), QByteArray("qwe"));  // the input is never touched
        QVERIFY2(run.error.contains(says), qPrintable(run.error));
        // Nothing half-written is left behind.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("out*")}, QDir::Files), QStringList{});
    }
};

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(TestRender)
#include "tst_render.moc"
