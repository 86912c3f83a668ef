#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <random>

#include "export/musicxml.h"
#include "notation/notenames.h"
#include "notation/score.h"
#include "notation/scorelayout.h"
#include "notation/scoresigns.h"
#include "perform/tune.h"
#include "support/files.h"
#include "support/required.h"
#include "tone/midinote.h"

Q_DECLARE_METATYPE(Mode)

// A text as music: the spelling of every mode, bars, ties and beams, and the MusicXML of it,
// read back by an independent reader (MuseScore 3), whose own MIDI of it matches the
// program's MIDI file note for note.
class TestScore : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file(const QString& name) const { return dir_.filePath(name); }

    static QString named(const Spelling& s) {
        return QString(QChar(s.step)) + QString(std::abs(s.alter), s.alter > 0 ? u'#' : u'b') +
               QString::number(s.octave);
    }
    // A bar as a musician reads it out: "A2/16" a sixteenth, "r4" a quarter rest, "r1" a
    // whole-bar rest, "~" tied to the next, "!" with its accidental written.
    static QString written(const Score& score, std::size_t bar) {
        const auto marks = engrave(score);
        QStringList events;
        for (std::size_t i = 0; i < score.bars[bar].size(); ++i) {
            const ScoreEvent& event = score.bars[bar][i];
            const QString value = QString::number(scorebarlength / event.length);
            if (event.midinote < 0) {
                events << QStringLiteral("r") + value;
                continue;
            }
            events << named(event.spelling) +
                          (marks[bar][i].accidental != NoteMark::Accidental::None ? QStringLiteral("!")
                                                                                  : QString()) +
                          QStringLiteral("/") + value + (event.tiedto ? QStringLiteral("~") : QString());
        }
        return events.join(u' ');
    }
    static QString python() {
        return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                     : QString();
    }
    // "onset-ms:note" of every note of a MIDI file, as Python's mido reads it.
    QStringList midinotes(const QString& path) {
        const QString reader = QStringLiteral(R"(
import sys, mido
seconds = 0.0
for m in mido.MidiFile(sys.argv[1]):
    seconds += m.time
    if m.type == 'note_on' and m.velocity > 0:
        print('%d:%d' % (round(seconds * 1000), m.note))
)");
        QProcess read;
        read.start(python(), {QStringLiteral("-c"), reader, path});
        if (!read.waitForFinished(30000) || read.exitCode() != 0)
            return {QString::fromUtf8(read.readAllStandardError())};
        return QString::fromUtf8(read.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    bool run(const QString& program, const QStringList& arguments, QString& why) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir_.path());
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        if (process.waitForFinished(120000) && process.exitCode() == 0) return true;
        why = program + QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError());
        return false;
    }

private slots:
    // q w e r t y u i in each mode, and a transposed key: the scale spelled as music spells it.
    void spelling_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("transpose");
        QTest::addColumn<int>("fifths");
        QTest::addColumn<QString>("names");
        QTest::newRow("Chromatic") << Mode::Chromatic << 0 << 0 << "A2 A#2 B2 C3 C#3 D3 D#3 E3";
        QTest::newRow("Whole Tone") << Mode::WholeTone << 0 << 0 << "A2 B2 C#3 D#3 F3 G3 A3 B3";
        QTest::newRow("Major: A major") << Mode::Major << 0 << 3 << "A2 B2 C#3 D3 E3 F#3 G#3 A3";
        QTest::newRow("Minor: A minor") << Mode::Minor << 0 << 0 << "A2 B2 C3 D3 E3 F3 G3 A3";
        QTest::newRow("Harmonic minor: the raised seventh")
            << Mode::HarmonicMinor << 0 << 0 << "A2 B2 C3 D3 E3 F3 G#3 A3";
        QTest::newRow("Major 5 up: D major") << Mode::Major << 5 << 2 << "D3 E3 F#3 G3 A3 B3 C#4 D4";
        QTest::newRow("Major 4 down: F major") << Mode::Major << -4 << -1 << "F2 G2 A2 Bb2 C3 D3 E3 F3";
        QTest::newRow("Minor 5 up: D minor") << Mode::Minor << 5 << -1 << "D3 E3 F3 G3 A3 Bb3 C4 D4";
        QTest::newRow("Harmonic minor 5 up: C# in a flat key")
            << Mode::HarmonicMinor << 5 << -1 << "D3 E3 F3 G3 A3 Bb3 C#4 D4";
        QTest::newRow("Major 3 down: F# major, E#")
            << Mode::Major << -3 << 6 << "F#2 G#2 A#2 B2 C#3 D#3 E#3 F#3";
    }
    void spelling() {
        QFETCH(Mode, mode);
        QFETCH(int, transpose);
        QFETCH(int, fifths);
        QFETCH(QString, names);
        Tuning tuning = tuningof(mode);
        tuning.transpose = std::int16_t(transpose);
        const Score score = scoreof(u"qwertyui", tuning, mode);
        QCOMPARE(score.key.fifths, fifths);
        QStringList got;
        for (const ScoreEvent& event : score.bars[0])
            if (event.midinote >= 0) got << named(event.spelling);
        QCOMPARE(got.join(u' '), names);
    }

    // Notes outside the key: Shift's semitone, as a sharp in a sharp key and as a flat in a
    // flat one, a white key always natural; every note the pitch the MIDI file plays.
    void notesoutsidethekey() {
        Tuning major = tuningof(Mode::Major);
        QStringList got;
        const Score shifted = scoreof(u"QEY", major, Mode::Major);
        for (const ScoreEvent& event : shifted.bars[0])
            if (event.midinote >= 0) got << named(event.spelling);
        QCOMPARE(got, (QStringList{"A#2", "D3", "G3"}));
        Tuning minor = tuningof(Mode::Minor);
        minor.transpose = 5;
        QCOMPARE(named(scoreof(u"Q", minor, Mode::Minor).bars[0][0].spelling), QStringLiteral("Eb3"));
        for (Mode mode : {Mode::Chromatic, Mode::WholeTone, Mode::Major, Mode::Minor, Mode::HarmonicMinor}) {
            for (const int transpose : {-12, -5, 0, 7, 12}) {
                Tuning tuning = tuningof(mode);
                tuning.transpose = std::int16_t(transpose);
                const ScoreKey key = keyof(mode, transpose);
                for (char16_t ch : std::u16string(u"qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM")) {
                    const int note = scorenoteof(ch, tuning);
                    const Tune step = tunesteps(std::u16string(1, ch), tuning);
                    QCOMPARE(note, midinoteof(step[0].freqhz));
                    const Spelling s = spell(note, key);
                    const int sounds =
                        12 * (s.octave + 1) + QStringLiteral("C D EF G A B").indexOf(QChar(s.step)) + s.alter;
                    QCOMPARE(sounds, note);
                }
            }
        }
    }

    // Bars of 32 thirty-seconds, the last filled with rests; a sixteenth across a bar line
    // tied; beams within a beat; a clef for the range.
    void bars() {
        const Tuning tuning = tuningof(Mode::Chromatic);
        // 15 letters and a dot: the 16th letter begins a thirty-second before the bar line.
        const Score score = scoreof(u"qwertyuiopasdfg.h", tuning, Mode::Chromatic);
        QCOMPARE(score.bars.size(), std::size_t(2));
        for (const auto& bar : score.bars) {
            int length = 0;
            for (const ScoreEvent& event : bar) {
                QCOMPARE(event.start, length);
                length += event.length;
            }
            QCOMPARE(length, scorebarlength);
        }
        const ScoreEvent& before = score.bars[0].back();
        const ScoreEvent& after = score.bars[1].front();
        QVERIFY(before.tiedto && after.tiedfrom && before.length == 1 && after.length == 1);
        QCOMPARE(before.character, after.character);
        QCOMPARE(before.midinote, after.midinote);

        using Beam = ScoreEvent::Beam;
        std::vector<Beam> beams;
        const Score beamed = scoreof(u"qwer qw e", tuning, Mode::Chromatic);
        for (const ScoreEvent& event : beamed.bars[0]) beams.push_back(event.beam);
        // q w e r fill the first beat; then a rest, q w, a rest, and e alone after it.
        QCOMPARE(std::vector<Beam>(beams.begin(), beams.begin() + 8),
                 (std::vector<Beam>{Beam::Begin, Beam::Continue, Beam::Continue, Beam::End, Beam::None,
                                    Beam::Begin, Beam::End, Beam::None}));
        QCOMPARE(scoreof(u"qwe", tuning, Mode::Chromatic).clef, Clef::Bass);
        QCOMPARE(scoreof(u"bnm", tuningof(Mode::Major), Mode::Major).clef, Clef::Treble);
        const Score empty = scoreof(u"", tuning, Mode::Chromatic);
        QCOMPARE(empty.bars.size(), std::size_t(1));
        QCOMPARE(empty.bars[0].size(), std::size_t(1));  // a whole-bar rest
    }

    // Engraving, by the rules of written music: an accidental where the signature and the bar
    // so far do not give the note, held to the bar's end and not repeated over a tie; stems
    // down from the middle line up, a beamed group's all one way, to one beam line; beams
    // joined within a group, flags on a note alone, a stub for a thirty-second among
    // sixteenths.
    void engraving() {
        using Acc = NoteMark::Accidental;
        struct Case {
            const char* text;
            Mode mode;
            std::vector<Acc> accidentals;  // of the first bar's first events
        };
        // A major (three sharps): c (C♯) needs none, C (D) none, a lone D♯ a sharp.
        // Chromatic: w is A♯, then A (q) needs a natural, and A♯ its sharp again.
        const std::vector<Case> cases{
            {"qwer", Mode::Major, {Acc::None, Acc::None, Acc::None, Acc::None}},
            {"wqw", Mode::Chromatic, {Acc::Sharp, Acc::Natural, Acc::Sharp}},
            {"qwqw", Mode::Chromatic, {Acc::None, Acc::Sharp, Acc::Natural, Acc::Sharp}},
            {"R", Mode::Major, {Acc::Sharp}},
            {"u", Mode::HarmonicMinor, {Acc::Sharp}},  // the raised seventh, G♯
        };
        for (const Case& each : cases) {
            const std::u16string text(each.text, each.text + std::strlen(each.text));
            const Score score = scoreof(text, tuningof(each.mode), each.mode);
            const auto marks = engrave(score);
            std::vector<Acc> found;
            for (std::size_t i = 0; i < each.accidentals.size(); ++i) found.push_back(marks[0][i].accidental);
            QVERIFY2(found == each.accidentals, each.text);
        }
        // An accidental lasts to the bar line: the next bar writes it again, but not on the
        // second half of a note tied over the line.
        const Tuning chromatic = tuningof(Mode::Chromatic);
        const auto held = engrave(scoreof(u"wqqqqqqqqqqqqqqqw", chromatic, Mode::Chromatic));
        QCOMPARE(held[1][0].accidental, Acc::Sharp);
        const auto tied = engrave(scoreof(u"wqqqqqqqqqqqqqq.w", chromatic, Mode::Chromatic));
        QCOMPARE(tied[0].back().accidental, Acc::Sharp);
        QCOMPARE(tied[1][0].accidental, Acc::None);

        // Stems and beams: q w e r low on the bass staff (up), m , high (down, flagged).
        const Score low = scoreof(u"qwer", chromatic, Mode::Chromatic);
        const auto lowmarks = engrave(low);
        for (std::size_t i = 0; i < 4; ++i) {
            QVERIFY(lowmarks[0][i].stemup && !lowmarks[0][i].flagged);
            QCOMPARE(lowmarks[0][i].stemtip, lowmarks[0][0].stemtip);
            QVERIFY(lowmarks[0][i].stemtip >= 4);  // reaches the middle line
            QCOMPARE(lowmarks[0][i].joinnext, i < 3 ? 2 : 0);
        }
        QCOMPARE(lowmarks[0][4].rest, true);
        // m above the bass staff (A♯4, with q on the same staff), alone in its beat.
        const Score withm = scoreof(u"qqq m", chromatic, Mode::Chromatic);
        const auto alone = engrave(withm);
        QCOMPARE(withm.clef, Clef::Bass);
        QCOMPARE(alone[0][4].position, 15);
        QVERIFY(alone[0][4].flagged && !alone[0][4].stemup && alone[0][4].stemtip <= 4);
        // A rest breaks a beam: q stands alone before the dot's rest, w and e are joined.
        const auto broken = engrave(scoreof(u"q.we", chromatic, Mode::Chromatic));
        QVERIFY(broken[0][0].flagged && broken[0][1].rest);
        QCOMPARE(broken[0][2].joinnext, 2);
        // After a dot every letter starts on an odd thirty-second: the 16th letter is split by
        // the bar line, its first half a thirty-second ending the last beat's group, with a
        // stub of a third beam turned back to the group.
        const auto split = engrave(scoreof(u".qwertyuiopasdfgh", chromatic, Mode::Chromatic));
        const NoteMark& half = split[0].back();
        QVERIFY(half.beams == 3 && !half.flagged && half.stub && !half.stubright);
        QCOMPARE(split[0][split[0].size() - 2].joinnext, 2);
        QVERIFY(tied[0].back().flagged && tied[0].back().beams == 3);  // alone in its beat
    }

    // The rules of 4/4 (notation/score.h's scorerules), each written out as a musician would
    // write the bar: rests grouped to show the beats, notes tied across beats and the half
    // bar, double sharps where the key needs them, each mode's key, transposed both ways.
    void engravingrules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("transpose");
        QTest::addColumn<int>("fifths");
        QTest::addColumn<QString>("bar");
        const Mode chromatic = Mode::Chromatic;
        QTest::newRow("a letter, then rests to each beat")
            << "q" << chromatic << 0 << 0 << "A2/16 r16 r8 r4 r2";
        QTest::newRow("no note: a whole-bar rest") << "" << chromatic << 0 << 0 << "r1";
        QTest::newRow("spaces alone: a whole-bar rest") << "     " << chromatic << 0 << 0 << "r1";
        QTest::newRow("spaces merged to the beat") << "     q" << chromatic << 0 << 0 << "r4 r16 A2/16 r8 r2";
        QTest::newRow("rests to the bar line")
            << "qwertyuiop      " << chromatic << 0 << 0
            << "A2/16 A#2!/16 B2/16 C3/16 C#3!/16 D3/16 D#3!/16 E3/16 F3/16 F#3!/16 r8 r4";
        QTest::newRow("rests never cross the half bar")
            << "qwertyu     i" << chromatic << 0 << 0
            << "A2/16 A#2!/16 B2/16 C3/16 C#3!/16 D3/16 D#3!/16 r16 r4 E3/16 r16 r8";
        QTest::newRow("tied across beat 3")
            << "qwertyu,iop" << chromatic << 0 << 0
            << "A2/16 A#2!/16 B2/16 C3/16 C#3!/16 D3/16 D#3!/16 r32 E3/32~ E3/32 F3/16 F#3!/16 r32 r16 r4";
        QTest::newRow("tied across beat 2")
            << ".qwer" << chromatic << 0 << 0 << "r32 A2/16 A#2!/16 B2/16 C3/32~ C3/32 r32 r16 r8 r2";
        QTest::newRow("dots gathered into rests")
            << "q...w" << chromatic << 0 << 0 << "A2/16 r16 r32 A#2!/16 r32 r4 r2";
        QTest::newRow("no half rest on beat 2")
            << "qwer        t" << chromatic << 0 << 0 << "A2/16 A#2!/16 B2/16 C3/16 r4 r4 C#3!/16 r16 r8";
        QTest::newRow("whole tone: no key")
            << "qwe" << Mode::WholeTone << 0 << 0 << "A2/16 B2/16 C#3!/16 r16 r4 r2";
        QTest::newRow("major") << "qwe" << Mode::Major << 0 << 3 << "A2/16 B2/16 C#3/16 r16 r4 r2";
        QTest::newRow("major, an octave down")
            << "qwe" << Mode::Major << -12 << 3 << "A1/16 B1/16 C#2/16 r16 r4 r2";
        QTest::newRow("major, an octave up")
            << "qwe" << Mode::Major << 12 << 3 << "A3/16 B3/16 C#4/16 r16 r4 r2";
        QTest::newRow("minor") << "qwe" << Mode::Minor << 0 << 0 << "A2/16 B2/16 C3/16 r16 r4 r2";
        QTest::newRow("harmonic minor's raised seventh")
            << "qu" << Mode::HarmonicMinor << 0 << 0 << "A2/16 G#3!/16 r8 r4 r2";
        QTest::newRow("G sharp harmonic minor: F double sharp")
            << "quu" << Mode::HarmonicMinor << -1 << 5 << "G#2/16 F##3!/16 F##3/16 r16 r4 r2";
        QTest::newRow("D sharp harmonic minor: C double sharp")
            << "qu" << Mode::HarmonicMinor << 6 << 6 << "D#3/16 C##4!/16 r8 r4 r2";
    }
    void engravingrules() {
        QFETCH(QString, text);
        QFETCH(Mode, mode);
        QFETCH(int, transpose);
        QFETCH(int, fifths);
        QFETCH(QString, bar);
        Tuning tuning = tuningof(mode);
        tuning.transpose = std::int16_t(transpose);
        const Score score = scoreof(text.toStdU16String(), tuning, mode);
        QCOMPARE(score.key.fifths, fifths);
        QCOMPARE(score.key.tonal, mode != Mode::Chromatic && mode != Mode::WholeTone);
        QCOMPARE(written(score, 0), bar);
        // Whatever the rests, every bar is whole and no event crosses a beat.
        for (const auto& events : score.bars) {
            int at = 0;
            for (const ScoreEvent& event : events) {
                QCOMPARE(event.start, at);
                QVERIFY(event.length == scorebarlength ||
                        event.start / scorebeatlength == (event.start + event.length - 1) / scorebeatlength ||
                        (event.midinote < 0 && event.start % event.length == 0));
                at += event.length;
            }
            QCOMPARE(at, scorebarlength);
        }
    }

    // No sign touches another: over random texts of letters, capitals, spaces, punctuation
    // and line breaks in every mode and transpose, at the widths of three zooms, the boxes of
    // every head, accidental, ledger line, flag, beam, rest, bar line and of the clef, the
    // signatures and the metronome mark (from the glyph table) overlap nowhere, within a
    // system or between two. An event's own signs touch by design (a head its flag and ledger
    // lines, beams each other), but its accidental clears its head and ledger lines.
    void nosignstouches() {
        using Role = ScoreSign::Role;
        auto counts = [](Role role) {
            return role != Role::Staff && role != Role::Stem && role != Role::Tie;
        };
        auto header = [](Role role) {
            return role == Role::Clef || role == Role::Signature || role == Role::Time || role == Role::Tempo;
        };
        auto designed = [&](const ScoreSign& a, const ScoreSign& b) {
            if (a.role == Role::Beam && b.role == Role::Beam) return true;
            if (a.event < 0 && b.event < 0) return a.role == b.role || !header(a.role) || !header(b.role);
            if (a.event < 0 || b.event < 0 || a.bar != b.bar || a.event != b.event) return false;
            const bool accidental = a.role == Role::Accidental || b.role == Role::Accidental;
            const Role other = a.role == Role::Accidental ? b.role : a.role;
            return !(accidental && (other == Role::Head || other == Role::Ledger));
        };
        std::mt19937 random(20270102);
        const std::u16string punctuation = u".,;:!?-'\"()";
        const Mode modes[] = {Mode::Chromatic, Mode::WholeTone,     Mode::Major,
                              Mode::Minor,     Mode::HarmonicMinor, Mode::WordBased};
        int checked = 0;
        for (int round = 0; round < 1000; ++round) {
            std::u16string text;
            const int length = std::uniform_int_distribution<int>(1, 160)(random);
            while (int(text.size()) < length) {
                const int kind = std::uniform_int_distribution<int>(0, 99)(random);
                const char16_t letter = char16_t(u'a' + std::uniform_int_distribution<int>(0, 25)(random));
                if (kind < 55)
                    text += letter;
                else if (kind < 72)
                    text += char16_t(letter - u'a' + u'A');
                else if (kind < 85)
                    text += u' ';
                else if (kind < 95)
                    text += punctuation[std::size_t(
                        std::uniform_int_distribution<int>(0, int(punctuation.size()) - 1)(random))];
                else
                    text += u"\r\n";
            }
            const Mode mode = modes[round % 6];
            Tuning tuning = tuningof(mode);
            tuning.transpose = std::int16_t(std::uniform_int_distribution<int>(-12, 12)(random));
            const EngravedScore score =
                engraved(text, tuning, mode == Mode::WordBased ? Mode::Chromatic : mode);
            // A 900-pixel window at 50 %, 100 % and 300 %: 4, 7 and 21 pixels a staff space.
            for (const double width : {225.0, 128.6, 42.9}) {
                const ScoreFlow flow(score, width);
                std::vector<ScoreSign> signs;
                for (std::size_t system = 0; system < flow.systems(); ++system)
                    for (ScoreSign& sign : systemsigns(score, flow, system))
                        if (counts(sign.role)) signs.push_back(std::move(sign));
                std::vector<SignBox> boxes;
                for (const ScoreSign& sign : signs) boxes.push_back(sign.box());
                std::vector<std::size_t> order(signs.size());
                for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
                std::sort(order.begin(), order.end(),
                          [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; });
                for (std::size_t i = 0; i < order.size(); ++i) {
                    const std::size_t a = order[i];
                    for (std::size_t j = i + 1; j < order.size() && boxes[order[j]].left < boxes[a].right;
                         ++j) {
                        const std::size_t b = order[j];
                        if (!boxes[a].overlaps(boxes[b]) || designed(signs[a], signs[b])) continue;
                        QFAIL(qPrintable(
                            QStringLiteral(
                                "\"%1\" (mode %2, transpose %3, width %4): sign %5 of bar %6 event %7 "
                                "touches sign %8 of bar %9 event %10")
                                .arg(QString::fromStdU16String(text))
                                .arg(int(mode))
                                .arg(tuning.transpose)
                                .arg(width)
                                .arg(int(signs[a].role))
                                .arg(signs[a].bar)
                                .arg(signs[a].event)
                                .arg(int(signs[b].role))
                                .arg(signs[b].bar)
                                .arg(signs[b].event)));
                    }
                }
                ++checked;
            }
        }
        QCOMPARE(checked, 3000);
    }

    // Note names as each language writes and says them.
    void notenames_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("alter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("en C sharp") << "en_GB"
                                    << "C" << 1 << "C\u266F3"
                                    << "C sharp 3";
        QTest::newRow("en B flat") << "en"
                                   << "B" << -1 << "B\u266D3"
                                   << "B flat 3";
        QTest::newRow("en F double sharp") << "C"
                                           << "F" << 2 << "F\U0001D12A3"
                                           << "F double sharp 3";
        QTest::newRow("de B is H") << "de_DE"
                                   << "B" << 0 << "H3"
                                   << "H 3";
        QTest::newRow("de B flat is B") << "de"
                                        << "B" << -1 << "B3"
                                        << "B 3";
        QTest::newRow("de C sharp") << "de_AT"
                                    << "C" << 1 << "Cis3"
                                    << "Cis 3";
        QTest::newRow("de E flat") << "de"
                                   << "E" << -1 << "Es3"
                                   << "Es 3";
        QTest::newRow("de A flat") << "de"
                                   << "A" << -1 << "As3"
                                   << "As 3";
        QTest::newRow("de D flat") << "de"
                                   << "D" << -1 << "Des3"
                                   << "Des 3";
        QTest::newRow("de F double sharp") << "de"
                                           << "F" << 2 << "Fisis3"
                                           << "Fisis 3";
        QTest::newRow("fr C sharp") << "fr_FR"
                                    << "C" << 1 << "do\u266F3"
                                    << "do dièse 3";
        QTest::newRow("fr D flat") << "fr"
                                   << "D" << -1 << "ré\u266D3"
                                   << "ré bémol 3";
        QTest::newRow("es A") << "es_ES"
                              << "A" << 0 << "la3"
                              << "la 3";
        QTest::newRow("es B flat") << "es"
                                   << "B" << -1 << "si\u266D3"
                                   << "si bemol 3";
        QTest::newRow("it G sharp") << "it"
                                    << "G" << 1 << "sol\u266F3"
                                    << "sol diesis 3";
    }
    void notenames() {
        QFETCH(QString, language);
        QFETCH(QString, step);
        QFETCH(int, alter);
        QFETCH(QString, written);
        QFETCH(QString, spoken);
        const Spelling spelling{char(step.at(0).toLatin1()), alter, 3};
        const NoteNaming naming = namingfor(language.toStdString());
        QCOMPARE(QString::fromStdString(writtenname(spelling, naming)), written);
        QCOMPARE(QString::fromStdString(spokenname(spelling, naming)), spoken);
        // The keyboard map's spelling: white keys natural, black keys sharp.
        QCOMPARE(keyspelling(46), (Spelling{'A', 1, 2}));
        QCOMPARE(keyspelling(59), (Spelling{'B', 0, 3}));
    }

    void staffgeometry() {
        // Signatures in their written order and places; a line lower on the bass staff.
        QCOMPARE(signaturepositions(3, Clef::Treble), (std::vector<int>{8, 5, 9}));
        QCOMPARE(signaturepositions(-2, Clef::Treble), (std::vector<int>{4, 7}));
        QCOMPARE(signaturepositions(1, Clef::BassOctaveDown), (std::vector<int>{6}));
        QCOMPARE(signaturepositions(0, Clef::Bass), std::vector<int>{});
        QCOMPARE(ledgerlines(-5), (std::vector<int>{-2, -4}));
        QCOMPARE(ledgerlines(-1), std::vector<int>{});
        QCOMPARE(ledgerlines(12), (std::vector<int>{10, 12}));
        QCOMPARE(staffposition({'E', 0, 4}, Clef::Treble), 0);
        QCOMPARE(staffposition({'F', 0, 3}, Clef::Bass), 6);
        QCOMPARE(staffposition({'E', 0, 3}, Clef::TrebleOctaveDown), 0);
        QCOMPARE(staffposition({'C', 1, 4}, Clef::Treble), -2);  // middle C's ledger line
    }

    // The flow: as many whole bars to a system as fit, stretched to the width, a bar wider
    // than the width drawn whole; the bars in a band of height; a point found as the event
    // under it, nothing beside the bars; each character's event, a rest standing for several.
    void flow() {
        const EngravedScore score =
            engraved(std::u16string(100, u'q'), tuningof(Mode::Chromatic), Mode::Chromatic);
        QCOMPARE(score.score.bars.size(), std::size_t(7));  // 200 thirty-seconds
        const ScoreFlow narrow(score, 10);
        QCOMPARE(narrow.systems(), std::size_t(7));  // one bar even where none fits
        QVERIFY(narrow.width() > 10);                // and wider than asked: the view scrolls
        const double bar = narrow.barwidth(1);       // a full bar, unstretched
        const double width = 2 * ScoreFlow::margin + narrow.header(0) + 3 * bar + 1;
        const ScoreFlow flow(score, width);
        QCOMPARE(flow.barsof(0), (std::pair<std::size_t, std::size_t>{0, 3}));
        QCOMPARE(flow.systems(), std::size_t(3));
        QCOMPARE(flow.systemof(4), std::size_t(1));
        QVERIFY(std::abs(flow.systemend(0) - (width - ScoreFlow::margin)) < 1e-9);  // stretched to the margin
        QVERIFY(flow.barwidth(0) > bar);
        QVERIFY(flow.systemend(2) < width - ScoreFlow::margin);  // the last system no more than the others
        QCOMPARE(flow.barsbetween(0, 1), (std::pair<std::size_t, std::size_t>{0, 3}));
        const double second = flow.systemtop(1) + 1, third = flow.systemtop(2) + 1;
        QCOMPARE(flow.barsbetween(second, third), (std::pair<std::size_t, std::size_t>{3, 7}));
        QCOMPARE(flow.barsbetween(1e6, 2e6).first, flow.barsbetween(1e6, 2e6).second);
        const double y = flow.y(1, 4);
        EventAt found;
        QVERIFY(flow.hit(score.score, flow.headx({4, 3}) + 0.3, y, found));
        QCOMPARE(found, (EventAt{4, 3}));
        QVERIFY(flow.hit(score.score, flow.headx({4, 3}) - 0.3, y, found));
        QCOMPARE(found, (EventAt{4, 3}));
        QVERIFY(!flow.hit(score.score, 0.5, y, found));                               // on the clef
        QVERIFY(!flow.hit(score.score, flow.systemend(2) + 2, flow.y(2, 4), found));  // after the last bar
        QVERIFY(!flow.hit(score.score, flow.headx({0, 0}), flow.height() + 1, found));
        // Each character's event; a tied note's is its first half, the spaces of a quarter
        // rest are all that rest.
        const Score tiedscore = scoreof(u"qwertyuiopasdfg.h", tuningof(Mode::Chromatic), Mode::Chromatic);
        QCOMPARE(tiedscore.events[15], (EventAt{0, 15}));
        QCOMPARE(tiedscore.events[16], (EventAt{0, 16}));
        QVERIFY(tiedscore.bars[0][16].tiedto);
        const Score rests = scoreof(u"q    w", tuningof(Mode::Chromatic), Mode::Chromatic);
        QCOMPARE(rests.events[1], (EventAt{0, 1}));
        QCOMPARE(rests.events[3],
                 (EventAt{0, 2}));  // the third space: within the eighth rest on beat 1's half
        QCOMPARE(rests.bars[0][2].character, std::size_t(2));
        QCOMPARE(rests.events[4], (EventAt{0, 3}));
        QCOMPARE(rests.events[5], (EventAt{0, 4}));
    }

    // The file: well-formed, titled (escaped), the key and every note.
    void musicxmlfile() {
        const QString title = QStringLiteral("Tom & \"Jerry\" <1>");
        for (const std::u16string& text : {std::u16string(u"qwe rty"), std::u16string(),
                                           std::u16string(u"123.,\r\n"), std::u16string(32766, u'q')}) {
            const QByteArray bytes = encodemusicxml(text, tuningof(Mode::Major), Mode::Major, title);
            QDomDocument xml;
            QVERIFY(xml.setContent(bytes));
            QCOMPARE(xml.documentElement().attribute(QStringLiteral("version")), QStringLiteral("4.0"));
            QCOMPARE(xml.elementsByTagName(QStringLiteral("work-title")).at(0).toElement().text(), title);
            QCOMPARE(xml.elementsByTagName(QStringLiteral("fifths")).at(0).toElement().text(),
                     QStringLiteral("3"));
            int letters = 0;
            for (char16_t ch : text) letters += ch >= u'a' && ch <= u'z';
            QCOMPARE(xml.elementsByTagName(QStringLiteral("pitch")).size(), letters);
            QVERIFY(xml.elementsByTagName(QStringLiteral("measure")).size() >= 1);
        }
    }

    // What a notation program needs of the file beside the notes: 4/4, the final bar line,
    // an instrument and a part named after it, both beam levels of sixteenths (the third of
    // thirty-seconds, a hook for a stub), double sharps, a whole-bar rest, no mode without a key.
    void musicxmlwritesthescore() {
        auto read = [](const QByteArray& bytes) {
            QDomDocument xml;
            xml.setContent(bytes);
            return xml;
        };
        auto texts = [](const QDomDocument& xml, const char* tag) {
            QStringList found;
            const QDomNodeList nodes = xml.elementsByTagName(QLatin1String(tag));
            for (int i = 0; i < nodes.size(); ++i) found << nodes.at(i).toElement().text();
            return found;
        };
        const QDomDocument plain = read(
            encodemusicxml(u"qwer.tyui", tuningof(Mode::Chromatic), Mode::Chromatic, QStringLiteral("t")));
        QCOMPARE(texts(plain, "beats"), QStringList{"4"});
        QCOMPARE(texts(plain, "beat-type"), QStringList{"4"});
        QCOMPARE(texts(plain, "mode"), QStringList{"none"});
        QCOMPARE(texts(plain, "bar-style"), QStringList{"light-heavy"});
        QCOMPARE(texts(plain, "part-name"), QStringList{"Piano"});
        QCOMPARE(texts(plain, "instrument-name"), QStringList{"Piano"});
        QCOMPARE(texts(plain, "midi-program"), QStringList{"1"});
        QStringList levels;
        const QDomNodeList beams = plain.elementsByTagName(QStringLiteral("beam"));
        for (int i = 0; i < beams.size(); ++i)
            levels << beams.at(i).toElement().attribute(QStringLiteral("number")) + QStringLiteral(":") +
                          beams.at(i).toElement().text();
        // q w e r one beat, both levels; the dot's rest; t y u i the next, u tied over beat 3.
        QCOMPARE(levels.mid(0, 8), (QStringList{"1:begin", "2:begin", "1:continue", "2:continue",
                                                "1:continue", "2:continue", "1:end", "2:end"}));
        QVERIFY(levels.contains(QStringLiteral("3:backward hook")));
        const QDomDocument minor = read(encodemusicxml(
            u"quu",
            [] {
                Tuning tuning = tuningof(Mode::HarmonicMinor);
                tuning.transpose = -1;
                return tuning;
            }(),
            Mode::HarmonicMinor, QStringLiteral("t")));
        QCOMPARE(texts(minor, "mode"), QStringList{"minor"});
        QCOMPARE(texts(minor, "alter"), (QStringList{"1", "2", "2"}));
        QCOMPARE(texts(minor, "accidental"), QStringList{"double-sharp"});
        const QDomDocument empty =
            read(encodemusicxml(u"", tuningof(Mode::Major), Mode::Major, QStringLiteral("t")));
        QCOMPARE(empty.elementsByTagName(QStringLiteral("rest"))
                     .at(0)
                     .toElement()
                     .attribute(QStringLiteral("measure")),
                 QStringLiteral("yes"));
        QCOMPARE(texts(empty, "duration"), QStringList{"32"});
        Sound organ;
        organ.voice = Voice::Instrument;
        organ.preset = Preset{0, 19, "Church Organ"};
        const QDomDocument played = read(encodemusicxml(u"q", tuningof(Mode::Major), Mode::Major,
                                                        QStringLiteral("t"), 100, musicxmlpart(organ)));
        QCOMPARE(texts(played, "part-name"), QStringList{"Church Organ"});
        QCOMPARE(texts(played, "midi-program"), QStringList{"20"});
    }

    // Every case of the engraving rules, random texts in every mode and transpose, and each
    // instrument's part validate against the official MusicXML 4.0 schema.
    void musicxmlvalidates() {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        ZIRPEL_REQUIRE(!xmllint.isEmpty(), QStringLiteral("xmllint (libxml2-utils)"));
        QStringList files;
        auto write = [&](const std::u16string& text, Mode mode, int transpose, const ScorePart& part = {}) {
            Tuning tuning = tuningof(mode);
            tuning.transpose = std::int16_t(transpose);
            const QString path = file(QStringLiteral("valid-%1.musicxml").arg(files.size()));
            writefile(path, encodemusicxml(text, tuning, mode == Mode::WordBased ? Mode::Chromatic : mode,
                                           QStringLiteral("T <&>"), 100, part));
            files << path;
        };
        const Mode modes[] = {Mode::Chromatic, Mode::WholeTone,     Mode::Major,
                              Mode::Minor,     Mode::HarmonicMinor, Mode::WordBased};
        const std::u16string cases[] = {u"",
                                        u"q",
                                        u"     q",
                                        u"qwertyu,iop",
                                        u".qwer",
                                        u"q...w",
                                        u"quu",
                                        u"QWERTY asdf",
                                        u"q w e, r.t",
                                        u"qwertyuiopasdfg.h",
                                        u"zxcvbnm\r\nZXCVBNM;:"};
        for (const Mode mode : modes)
            for (const int transpose : {-12, -1, 0, 6, 12})
                for (const std::u16string& text : cases) write(text, mode, transpose);
        std::mt19937 random(41);
        for (int round = 0; round < 40; ++round) {
            std::u16string text;
            for (int i = 0; i < 90; ++i) {
                const int kind = std::uniform_int_distribution<int>(0, 9)(random);
                const char16_t letter = char16_t(u'a' + std::uniform_int_distribution<int>(0, 25)(random));
                text += kind < 6 ? letter : kind < 8 ? char16_t(letter - 32) : kind < 9 ? u' ' : u'.';
            }
            write(text, modes[round % 6], round % 25 - 12);
        }
        write(u"qwe", Mode::Major, 0, {"Church Organ", 0, 19});
        write(u"qwe", Mode::Major, 0, {"Standard <Drums>", 128, 0});
        // The schema travels packed with its notice; unpacked here beside the files.
        QProcess unpack;
        unpack.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), QStringLiteral(ZIRPEL_MUSICXML_SCHEMA),
                                             QStringLiteral("-C"), dir_.path()});
        QVERIFY(unpack.waitForFinished(60000) && unpack.exitCode() == 0);
        QProcess lint;
        lint.start(xmllint, QStringList{QStringLiteral("--noout"), QStringLiteral("--nonet"),
                                        QStringLiteral("--schema"),
                                        file(QStringLiteral("musicxml-4.0/musicxml.xsd"))} +
                                files);
        QVERIFY(lint.waitForFinished(300000));
        const QString said = QString::fromUtf8(lint.readAllStandardError());
        QVERIFY2(lint.exitCode() == 0, qPrintable(said.left(4000)));
        QCOMPARE(said.count(QStringLiteral(" validates")), files.size());
    }

    // MuseScore 3 imports the file zirpelrender writes into the same pitches, durations and
    // bars, and its own MIDI of the import plays our MIDI file's notes, note for note.
    void importedbymusescore_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mode");
        QTest::newRow("chromatic, capitals, a tie over the bar line")
            << QStringLiteral("qwertyuiop QWERTY asdf.ghjkl zxcvbnm") << "chromatic";
        QTest::newRow("major, other characters") << QStringLiteral("zz xx, ccc; vbnm\r\nqwe") << "major";
        QTest::newRow("harmonic minor") << QStringLiteral("asdfghjkl lkjhgfdsa") << "harmonic-minor";
        QTest::newRow("whole tone, transposed in the mode's key")
            << QStringLiteral("qwerty ytrewq") << "whole-tone";
    }
    void importedbymusescore() {
        QFETCH(QString, text);
        QFETCH(QString, mode);
        const QString musescore = QStandardPaths::findExecutable(QStringLiteral("mscore3"));
        ZIRPEL_REQUIRE(!musescore.isEmpty(), QStringLiteral("MuseScore 3 (mscore3)"));
        ZIRPEL_REQUIRE(
            !python().isEmpty() &&
                QProcess::execute(python(), {QStringLiteral("-c"), QStringLiteral("import mido")}) == 0,
            QStringLiteral("Python 3 with mido (python3-mido)"));
        writefile(file(QStringLiteral("tune.txt")), text.toUtf8());
        QString why;
        for (const char* out : {"tune.musicxml", "tune.mid"})
            QVERIFY2(run(QStringLiteral(ZIRPELRENDER),
                         {file(QStringLiteral("tune.txt")), QStringLiteral("-o"),
                          file(QString::fromLatin1(out)), QStringLiteral("--mode"), mode},
                         why),
                     qPrintable(why));
        QVERIFY2(run(musescore,
                     {QStringLiteral("-o"), file(QStringLiteral("back.mid")),
                      file(QStringLiteral("tune.musicxml"))},
                     why),
                 qPrintable(why));
        QVERIFY2(run(musescore,
                     {QStringLiteral("-o"), file(QStringLiteral("back.musicxml")),
                      file(QStringLiteral("tune.musicxml"))},
                     why),
                 qPrintable(why));
        const QStringList ours = midinotes(file(QStringLiteral("tune.mid")));
        QVERIFY(ours.size() > 10);
        QCOMPARE(midinotes(file(QStringLiteral("back.mid"))), ours);

        // The import's own MusicXML: as many bars, the same pitches in the same spelling.
        auto read = [](const QString& path, int& bars) {
            QFile in(path);
            QDomDocument xml;
            if (!in.open(QIODevice::ReadOnly) || !xml.setContent(&in))
                return QStringList{QStringLiteral("unreadable")};
            bars = xml.elementsByTagName(QStringLiteral("measure")).size();
            QStringList pitches;
            const QDomNodeList all = xml.elementsByTagName(QStringLiteral("pitch"));
            for (int i = 0; i < all.size(); ++i) {
                const QDomElement p = all.at(i).toElement();
                pitches << p.firstChildElement(QStringLiteral("step")).text() +
                               p.firstChildElement(QStringLiteral("alter")).text() +
                               p.firstChildElement(QStringLiteral("octave")).text();
            }
            return pitches;
        };
        int ourbars = 0, theirbars = 0;
        const QStringList ourpitches = read(file(QStringLiteral("tune.musicxml")), ourbars);
        QCOMPARE(read(file(QStringLiteral("back.musicxml")), theirbars), ourpitches);
        QCOMPARE(theirbars, ourbars);
    }

    // A second reader, verovio (an engraver of its own, from npm): it reads every file
    // without an error and engraves it, and finds the key and, note for note, the pitches,
    // written accidentals and durations the score view draws.
    void engravedbyverovio_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("transpose");
        QTest::newRow("chromatic, capitals, a tie") << QStringLiteral("qwertyuiop QWERTY asdf.ghjkl zxcvbnm")
                                                    << Mode::Chromatic << QStringLiteral("t") << 0;
        QTest::newRow("major, naturals in the bar")
            << QStringLiteral("qWe,r tY qwqW") << Mode::Major << QStringLiteral("Tom & \"Jerry\" <1>") << 0;
        QTest::newRow("minor") << QStringLiteral("asdfghjkl lkjhgfdsa") << Mode::Minor << QStringLiteral("m")
                               << 0;
        QTest::newRow("harmonic minor, raised seventh")
            << QStringLiteral("qwertyu uytrewq") << Mode::HarmonicMinor << QStringLiteral("h") << 0;
        QTest::newRow("whole tone") << QStringLiteral("qwerty ytrewq") << Mode::WholeTone
                                    << QStringLiteral("w") << 0;
        QTest::newRow("empty") << QString() << Mode::Chromatic << QStringLiteral("e") << 0;
        QTest::newRow("only other characters")
            << QStringLiteral("123.,;\r\n!?") << Mode::Major << QStringLiteral("o") << 0;
        QTest::newRow("G sharp harmonic minor: F double sharp")
            << QStringLiteral("quuy quQ") << Mode::HarmonicMinor << QStringLiteral("x") << -1;
        QTest::newRow("D sharp harmonic minor: C double sharp")
            << QStringLiteral("qu uq") << Mode::HarmonicMinor << QStringLiteral("x") << 6;
        QTest::newRow("an octave down")
            << QStringLiteral("qwe rty") << Mode::Major << QStringLiteral("o") << -12;
        QTest::newRow("an octave up")
            << QStringLiteral("qwe rty") << Mode::Major << QStringLiteral("o") << 12;
        std::u16string longest;
        while (longest.size() < 32766) longest += u"qwertyuiop asdfghjkl, ZXCVBNM.\r\n";
        longest.resize(32766);
        QTest::newRow("the longest text")
            << QString::fromStdU16String(longest) << Mode::HarmonicMinor << QStringLiteral("l") << 0;
    }
    void engravedbyverovio() {
        QFETCH(QString, text);
        QFETCH(Mode, mode);
        QFETCH(QString, title);
        QFETCH(int, transpose);
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        ZIRPEL_REQUIRE(!node.isEmpty(), QStringLiteral("Node.js (nodejs)"));
        const QString modules = QStringLiteral(ZIRPEL_NODE_MODULES);
        ZIRPEL_REQUIRE(QFileInfo::exists(modules + QStringLiteral("/verovio/package.json")),
                       QStringLiteral("verovio in ") + modules +
                           QStringLiteral(" (scripts/install-deps.sh test installs it)"));
        const std::u16string letters = text.toStdU16String();
        Tuning tuning = tuningof(mode);
        tuning.transpose = std::int16_t(transpose);
        const QString path = file(QStringLiteral("verovio.musicxml"));
        writefile(path, encodemusicxml(letters, tuning, mode, title, 100));
        QProcess read;
        read.start(node, {QStringLiteral(ZIRPEL_VEROVIO_READER), path, modules});
        QVERIFY(read.waitForFinished(120000));
        QVERIFY2(read.exitCode() == 0, read.readAllStandardError().constData());
        const QJsonObject found = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
        QVERIFY2(found.value(QStringLiteral("loaded")).toInt() == 1, "verovio could not load the file");
        QVERIFY(found.value(QStringLiteral("pages")).toInt() >= 1 &&
                found.value(QStringLiteral("svgok")).toBool());
        QVERIFY2(found.value(QStringLiteral("errors")).toArray().isEmpty(),
                 QJsonDocument(found.value(QStringLiteral("errors")).toArray()).toJson().constData());

        const Score score = scoreof(letters, tuning, mode);
        const QString key = score.key.fifths == 0 ? QStringLiteral("0")
                                                  : QString::number(std::abs(score.key.fifths)) +
                                                        (score.key.fifths > 0 ? u's' : u'f');
        QCOMPARE(found.value(QStringLiteral("keysig")).toString(), key);
        const auto marks = engrave(score);
        QStringList ours;
        for (std::size_t bar = 0; bar < score.bars.size(); ++bar) {
            for (std::size_t i = 0; i < score.bars[bar].size(); ++i) {
                const ScoreEvent& event = score.bars[bar][i];
                const QString duration = QString::number(scorebarlength / event.length);
                if (event.midinote < 0) {
                    ours << QStringLiteral("r:") + duration;
                    continue;
                }
                using Acc = NoteMark::Accidental;
                const Acc written = marks[bar][i].accidental;
                const QString accidental = written == Acc::Sharp         ? QStringLiteral("s")
                                           : written == Acc::Flat        ? QStringLiteral("f")
                                           : written == Acc::Natural     ? QStringLiteral("n")
                                           : written == Acc::DoubleSharp ? QStringLiteral("x")
                                           : written == Acc::DoubleFlat  ? QStringLiteral("ff")
                                                                         : QString();
                ours << QChar(event.spelling.step).toLower() + QString::number(event.spelling.octave) +
                            accidental + u':' + duration;
            }
        }
        QStringList theirs;
        for (const QJsonValue& each : found.value(QStringLiteral("events")).toArray())
            theirs << each.toString();
        QCOMPARE(theirs.size(), ours.size());
        for (qsizetype i = 0; i < ours.size(); ++i)
            QVERIFY2(
                theirs[i] == ours[i],
                qPrintable(QStringLiteral("event %1: verovio %2, ours %3").arg(i).arg(theirs[i], ours[i])));
    }
};

QTEST_GUILESS_MAIN(TestScore)
#include "tst_score.moc"
