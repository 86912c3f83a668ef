#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "export/midifile.h"
#include "perform/tune.h"
#include "support/audioanalysis.h"
#include "support/files.h"
#include "support/required.h"
#include "support/soundfile.h"
#include "tone/midinote.h"
#include "tone/services.h"

Q_DECLARE_METATYPE(Mode)

// Tunes as Standard MIDI Files: the bytes of small cases, and zirpelrender's files read back by
// an independent reader (Python's mido) note for note and tick for tick.
class TestMidiFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    static QByteArray hex(const char* bytes) {
        return QByteArray::fromHex(QByteArray(bytes).replace(' ', ""));
    }
    static QByteArray withlength(const QByteArray& track) {
        QByteArray length(4, '\0');
        for (int i = 0; i < 4; ++i) length[i] = static_cast<char>((track.size() >> (8 * (3 - i))) & 0xff);
        return hex("4d546864 00000006 0000 0001 01e0") + "MTrk" + length + track;
    }
    // Deliberately not the writer's own arithmetic: cents from the equal-tempered note.
    static double centsfrom(double freqhz, int note) {
        return 1200.0 * std::log2(freqhz / (440.0 * std::pow(2.0, (note - 69) / 12.0)));
    }

    // The Python that ships with the system, not one a user's environment puts first.
    static QString python() {
        return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                     : QString();
    }

private slots:
    void bytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("track");
        const char* head = "00ff0301 74 00ff5103 061a80 00ff5804 04021808";
        // q (note 45), its note-off 120 ticks later as a note-on of velocity 0 under running
        // status; Q a semitone up; a rest is time; w (117 Hz) is note 46 again.
        QTest::newRow("notes, a capital and a rest")
            << QStringLiteral("qQ w")
            << hex(head) + hex("00902d64 782d00 002e64 782e00 782e64 782e00 00ff2f00");
        // Three silent steps (180 ticks: two bytes of delta), and trailing time kept.
        QTest::newRow("silent steps and a trailing rest")
            << QStringLiteral("123q ") << hex(head) + hex("8134902d64 782d00 78ff2f00");
        QTest::newRow("nothing that sounds") << QStringLiteral("7\r\n") << hex(head) + hex("8134ff2f00");
        QTest::newRow("empty") << QString() << hex(head) + hex("00ff2f00");
    }
    void bytes() {
        QFETCH(QString, text);
        QFETCH(QByteArray, track);
        QCOMPARE(
            encodemidifile(text.toStdU16String(), tuningof(Mode::Chromatic), QStringLiteral("t")).toHex(' '),
            withlength(track).toHex(' '));
    }

    // Every letter of every mode lies within a few cents of its note, and Shift is the next.
    void notesofeverymode() {
        QCOMPARE(midinoteof(110), 45);
        for (Mode mode : {Mode::Chromatic, Mode::WholeTone, Mode::Major, Mode::Minor, Mode::HarmonicMinor}) {
            Tuning tuning;
            tuning.applymode(mode);
            for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
                const std::u16string both{letter, static_cast<char16_t>(letter - u'a' + u'A')};
                const Tune tune = tunesteps(both, tuning);
                const int plain = midinoteof(tune[0].freqhz);
                const int shifted = midinoteof(tune[1].freqhz);
                const QString where = QStringLiteral("%1 in mode %2").arg(QChar(letter)).arg(int(mode));
                QVERIFY2(shifted == plain + 1, qPrintable(where));
                QVERIFY2(std::fabs(centsfrom(tune[0].freqhz, plain)) < 10, qPrintable(where));
                QVERIFY2(std::fabs(centsfrom(tune[1].freqhz, shifted)) < 10, qPrintable(where));
            }
        }
    }

    void readbackbymido_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Mode>("modevalue");
        QTest::addColumn<int>("tempo");      // percent
        QTest::addColumn<int>("transpose");  // semitones
        QTest::newRow("letters and capitals, chromatic")
            << QByteArray("qwertyQWERTY") << "chromatic" << Mode::Chromatic << 100 << 0;
        QTest::newRow("repeated letters are separate notes, major")
            << QByteArray("qqq  mmm") << "major" << Mode::Major << 100 << 0;
        QTest::newRow("lines, digits and punctuation, harmonic minor")
            << QByteArray("zxcv, bnm!\r\nasdf 12 ghjkl\r\n") << "harmonic" << Mode::HarmonicMinor << 100 << 0;
        QTest::newRow("whole tone, the highest letter shifted")
            << QByteArray("M m q Q") << "wholetone" << Mode::WholeTone << 100 << 0;
        QTest::newRow("twice as fast, an octave up")
            << QByteArray("qwe rtY.") << "major" << Mode::Major << 200 << 12;
        QTest::newRow("slowest, an octave down") << QByteArray("Qa m") << "minor" << Mode::Minor << 25 << -12;
        QTest::newRow("a third of the pace, a fifth up")
            << QByteArray("zxcvbnm ZXCVBNM") << "chromatic" << Mode::Chromatic << 30 << 7;
    }
    void readbackbymido() {
        QFETCH(QByteArray, text);
        QFETCH(QString, mode);
        QFETCH(Mode, modevalue);
        QFETCH(int, tempo);
        QFETCH(int, transpose);
        ZIRPEL_REQUIRE(
            !python().isEmpty() &&
                QProcess::execute(python(), {QStringLiteral("-c"), QStringLiteral("import mido")}) == 0,
            QStringLiteral("Python 3 with mido (python3-mido)"));
        writefile(file("song.txt"), text);
        QProcess render;
        render.start(QStringLiteral(ZIRPELRENDER),
                     {file("song.txt"), QStringLiteral("-o"), file("song.mid"), QStringLiteral("--mode"),
                      mode, QStringLiteral("--tempo"), QString::number(tempo), QStringLiteral("--transpose"),
                      QString::number(transpose)});
        QVERIFY(render.waitForFinished(30000));
        QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());

        // What mido reads: the header, then one line an event with its absolute tick.
        const QString reader = QStringLiteral(R"(
import sys, mido
f = mido.MidiFile(sys.argv[1])
print('type', f.type, 'tracks', len(f.tracks), 'division', f.ticks_per_beat)
tick = 0
for m in f.tracks[0]:
    tick += m.time
    if m.type == 'note_on' or m.type == 'note_off':
        on = m.type == 'note_on' and m.velocity > 0
        print('on' if on else 'off', m.note, m.velocity if on else 0, m.channel, tick)
    elif m.type == 'track_name':
        print('name', m.name)
    elif m.type == 'set_tempo':
        print('tempo', m.tempo, tick)
    elif m.type == 'time_signature':
        print('meter', m.numerator, m.denominator, tick)
    else:
        print(m.type, tick)
)");
        QProcess read;
        read.start(python(), {QStringLiteral("-c"), reader, file("song.mid")});
        QVERIFY(read.waitForFinished(30000));
        QVERIFY2(read.exitCode() == 0, read.readAllStandardError().constData());
        const QStringList got = QString::fromUtf8(read.readAllStandardOutput()).trimmed().split(u'\n');

        // The timeline Go! plays: 120 ticks a letter or space, 60 else, and a quarter of 400 ms
        // at the plain tempo, a fraction of it faster. Every note moved by the transpose.
        QStringList want = {QStringLiteral("type 0 tracks 1 division 480"), QStringLiteral("name song"),
                            QStringLiteral("tempo %1 0").arg(std::lround(400000.0 * 100 / tempo)),
                            QStringLiteral("meter 4 4 0")};
        Tuning tuning;
        tuning.applymode(modevalue);
        int tick = 0;
        for (QChar ch : QString::fromLatin1(text)) {
            const Tune step = tunesteps(std::u16string(1, ch.unicode()), tuning);
            const bool letter = ch.isLetter();
            const int length = letter || ch == u' ' ? 120 : 60;
            if (letter) {
                const int note = midinoteof(step[0].freqhz) + transpose;
                want << QStringLiteral("on %1 100 0 %2").arg(note).arg(tick)
                     << QStringLiteral("off %1 0 0 %2").arg(note).arg(tick + length);
            }
            tick += length;
        }
        want << QStringLiteral("end_of_track %1").arg(tick);
        QCOMPARE(got, want);
    }

    // Played by another synthesizer (FluidSynth, on Debian's General MIDI piano): every note
    // starts where the program's own render starts it and sounds the same note. The piano's samples begin
    // their attacks up to several milliseconds apart from key to key, so onsets are held to 10 ms (a step is
    // 50); its tuning is slightly stretched, so pitches to within 3 % (half a semitone: the next note is 6 %
    // away). The ticks themselves are checked exactly above. A rest after each note lets the piano's release
    // fade.
    void playedbyanothersynthesizer_data() {
        QTest::addColumn<QString>("player");
        QTest::addColumn<QStringList>("arguments");  // OUT and IN stand for the files
        // FluidSynth renders the same file to the same samples every time. TiMidity++ does
        // not (two renders of one file differ from about a second in), so it is not used.
        QTest::newRow("FluidSynth, piano")
            << QStringLiteral("fluidsynth")
            << QStringList{QStringLiteral("-ni"),   QStringLiteral("-r"),
                           QStringLiteral("48000"), QStringLiteral("-F"),
                           QStringLiteral("OUT"),   QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"),
                           QStringLiteral("IN")};
    }
    void playedbyanothersynthesizer() {
        QFETCH(QString, player);
        QFETCH(QStringList, arguments);
        const QString program = QStandardPaths::findExecutable(player);
        ZIRPEL_REQUIRE(!program.isEmpty(), player);
        writefile(file("played.txt"), "q w e r t y u i o p a s d f g h j k l z x c v b n m Q W E R T q,w");
        for (const char* out : {"played.wav", "played.mid"}) {
            QProcess render;
            render.start(QStringLiteral(ZIRPELRENDER), {file("played.txt"), QStringLiteral("-o"), file(out),
                                                        QStringLiteral("--mode"), QStringLiteral("major")});
            QVERIFY(render.waitForFinished(30000));
            QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());
        }
        arguments.replaceInStrings(QStringLiteral("OUT"), file("other.wav"));
        arguments.replaceInStrings(QStringLiteral("IN"), file("played.mid"));
        QProcess play;
        play.start(program, arguments);
        QVERIFY(play.waitForFinished(60000));
        QVERIFY2(play.exitCode() == 0, play.readAllStandardError().constData());

        std::vector<HeardNote> ours;
        for (const HeardNote& n : notesof(readsoundfile(file("played.wav"))))
            if (n.freqhz > 0) ours.push_back(n);
        QCOMPARE(ours.size(), std::size_t(33));
        const Capture mine = readsoundfile(file("played.wav"));
        const Capture theirs = readsoundfile(file("other.wav"));
        QVERIFY(!theirs.samples.empty());
        // Onsets found the same way in both renders; the other synthesizer's own delay (the
        // median difference) is taken out.
        const double first = firstsoundms(theirs) - ours.front().startms;
        std::vector<double> mineat, theirsat, delays;
        for (const HeardNote& n : ours) {
            mineat.push_back(onsetnear(mine, n.startms, 10));
            theirsat.push_back(onsetnear(theirs, n.startms + first, 20));
            delays.push_back(theirsat.back() - mineat.back());
        }
        std::vector<double> sorted = delays;
        std::sort(sorted.begin(), sorted.end());
        const double delay = sorted[sorted.size() / 2];
        QString report = QStringLiteral("the other synthesizer's delay: %1 ms\n").arg(delay, 0, 'f', 1);
        int wrong = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const HeardNote& n = ours[i];
            const double pitch = pitchnear(theirs, theirsat[i] + 15, theirsat[i] + 95, n.freqhz);
            const bool right = std::fabs(delays[i] - delay) <= 10 && std::fabs(pitch / n.freqhz - 1) < 0.03;
            wrong += right ? 0 : 1;
            report += QStringLiteral("%1%2 Hz at %3 ms: %4 Hz at %5 ms\n")
                          .arg(right ? "  " : "! ")
                          .arg(n.freqhz, 0, 'f', 1)
                          .arg(mineat[i] - mineat[0], 0, 'f', 1)
                          .arg(pitch, 0, 'f', 1)
                          .arg(theirsat[i] - delay - mineat[0], 0, 'f', 1);
        }
        QVERIFY2(wrong == 0, qPrintable(report));
    }

    // Imported by a notation program (MuseScore 3, converting to MusicXML without a window):
    // the same notes, each on its sixteenth. MuseScore's import lengthens a note into a rest
    // after it and does not write the 50 ms steps of other characters as thirty-seconds, so
    // these texts are letters and spaces, and onsets and pitches are compared.
    void importedbymusescore_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Mode>("modevalue");
        QTest::newRow("chromatic, capitals")
            << QByteArray("qwertyuiop QWERTY asdf") << "chromatic" << Mode::Chromatic;
        QTest::newRow("major, repeated notes") << QByteArray("zz xx ccc vbnm") << "major" << Mode::Major;
        QTest::newRow("minor") << QByteArray("asdfghjkl lkjhgfdsa") << "minor" << Mode::Minor;
    }
    void importedbymusescore() {
        QFETCH(QByteArray, text);
        QFETCH(QString, mode);
        QFETCH(Mode, modevalue);
        const QString musescore = QStandardPaths::findExecutable(QStringLiteral("mscore3"));
        ZIRPEL_REQUIRE(!musescore.isEmpty(), QStringLiteral("MuseScore 3 (mscore3)"));
        writefile(file("score.txt"), text);
        QProcess render;
        render.start(QStringLiteral(ZIRPELRENDER), {file("score.txt"), QStringLiteral("-o"),
                                                    file("score.mid"), QStringLiteral("--mode"), mode});
        QVERIFY(render.waitForFinished(30000));
        QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());
        QProcess convert;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir_.path());  // its settings stay in the test's folder
        convert.setProcessEnvironment(env);
        convert.start(musescore, {QStringLiteral("-o"), file("score.musicxml"), file("score.mid")});
        QVERIFY(convert.waitForFinished(120000));
        QVERIFY2(convert.exitCode() == 0, convert.readAllStandardError().constData());

        // The notes MuseScore wrote, as "onset-in-sixteenths:MIDI-note".
        QFile xml(file("score.musicxml"));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&xml);
        QStringList got;
        int divisions = 0;
        double position = 0;  // in quarters
        bool rest = false;
        int duration = 0, alter = 0, octave = 0;
        QString step;
        while (!reader.atEnd()) {
            reader.readNext();
            const auto name = reader.name();
            if (reader.isStartElement()) {
                if (name == u"divisions")
                    divisions = reader.readElementText().toInt();
                else if (name == u"note")
                    rest = false, duration = alter = octave = 0, step.clear();
                else if (name == u"rest")
                    rest = true;
                else if (name == u"step")
                    step = reader.readElementText();
                else if (name == u"alter")
                    alter = reader.readElementText().toInt();
                else if (name == u"octave")
                    octave = reader.readElementText().toInt();
                else if (name == u"duration")
                    duration = reader.readElementText().toInt();
            } else if (reader.isEndElement() && name == u"note") {
                QVERIFY(divisions > 0);
                if (!rest) {
                    const int pitch =
                        12 * (octave + 1) + QStringLiteral("C D EF G A B").indexOf(step) + alter;
                    got << QStringLiteral("%1:%2").arg(position * 4).arg(pitch);
                }
                position += double(duration) / divisions;
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));

        QStringList want;
        Tuning tuning;
        tuning.applymode(modevalue);
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == ' ') continue;
            const Tune step = tunesteps(std::u16string(1, char16_t(text[i])), tuning);
            want << QStringLiteral("%1:%2").arg(i).arg(midinoteof(step[0].freqhz));
        }
        QCOMPARE(got, want);
    }

    // zirpelrender by extension, by --format, and to standard output: the same bytes.
    void renderwritesthesamefile() {
        writefile(file("same.txt"), "qwE r7\r\nm");
        const QByteArray want = encodemidifile(u"qwE r7\r\nm", tuningof(Mode::Minor), QStringLiteral("same"));
        const QList<QStringList> ways = {
            {QStringLiteral("-o"), file("same.mid")},
            {QStringLiteral("-o"), file("same.midi")},
            {QStringLiteral("-o"), file("same.out"), QStringLiteral("--format"), QStringLiteral("mid")},
            {QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("-f"), QStringLiteral("mid")}};
        for (const QStringList& way : ways) {
            QProcess render;
            render.start(
                QStringLiteral(ZIRPELRENDER),
                QStringList{file("same.txt"), QStringLiteral("--mode"), QStringLiteral("minor")} + way);
            QVERIFY(render.waitForFinished(30000));
            QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());
            const QByteArray got =
                way[1] == QStringLiteral("-") ? render.readAllStandardOutput() : bytesof(way[1]);
            QVERIFY2(got == want, qPrintable(way.join(u' ')));
        }
    }

    void exporterrors() {
        QString error;
        QVERIFY(!writemidifile(u"q", tuningof(Mode::Chromatic), file("missing/folder/x.mid"),
                               QStringLiteral("x"), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(file("missing/folder/x.mid")));
    }
};

QTEST_GUILESS_MAIN(TestMidiFile)
#include "tst_midifile.moc"
