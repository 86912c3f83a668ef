#include <QtTest>
#include <algorithm>
#include <cmath>

#include "tone/keyboardmap.h"
#include "tone/midinote.h"
#include "tone/tuning.h"

// Expected values come from the published offset tables and frequency lists, computed here
// independently of the code under test.
namespace {
// Keyboard order, not alphabetical: the index is the degree, so q is 0, a is 10 and m is 25. The
// offset tables below are read with the same index.
const char* const letters = "qwertyuiopasdfghjklzxcvbnm";

// Semitones above the base for degrees 0 to 25. Word Based shares the chromatic table. A mode
// without a case would get the empty list, which the callers must not index.
QList<int> offsetsof(Mode mode) {
    switch (mode) {
        case Mode::Chromatic:
        case Mode::WordBased:
            return {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
        case Mode::WholeTone:
            return {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24,
                    26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50};
        case Mode::Major:
            return {0,  2,  4,  5,  7,  9,  11, 12, 14, 16, 17, 19, 21,
                    23, 24, 26, 28, 29, 31, 33, 35, 36, 38, 40, 41, 43};
        case Mode::Minor:
            return {0,  2,  3,  5,  7,  8,  10, 12, 14, 15, 17, 19, 20,
                    22, 24, 26, 27, 29, 31, 32, 34, 36, 38, 39, 41, 43};
        // Minor with degrees 6, 13 and 20 one semitone higher: 10 becomes 11, 22 becomes 23 and 34
        // becomes 35.
        case Mode::HarmonicMinor:
            return {0,  2,  3,  5,  7,  8,  11, 12, 14, 15, 17, 19, 20,
                    23, 24, 26, 27, 29, 31, 32, 35, 36, 38, 39, 41, 43};
    }
    return {};
}

// Equal temperament from a whole-hertz base: 110 raised by 3 semitones is 130.81, so 131.
int expectedfreq(int base, int semitones) {
    // Half-way cases never occur in these tables, so plain rounding is exact here.
    return static_cast<int>(std::lround(base * std::exp2(semitones / 12.0)));
}
}  // namespace

class TestTuning : public QObject {
    Q_OBJECT
private slots:
    void everyletter_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("raised");
        const QList<QPair<const char*, Mode>> modes = {{"Chromatic", Mode::Chromatic},
                                                       {"Whole Tone", Mode::WholeTone},
                                                       {"Major", Mode::Major},
                                                       {"Minor", Mode::Minor},
                                                       {"Harmonic minor", Mode::HarmonicMinor}};
        // Each mode gives two rows, one from base 110 and one from the raised base.
        for (const auto& [name, mode] : modes) {
            QTest::addRow("%s at 110 Hz", name) << mode << false;
            QTest::addRow("%s raised", name) << mode << true;
        }
    }
    void everyletter() {
        QFETCH(Mode, mode);
        QFETCH(bool, raised);
        Tuning tuning;
        tuning.applymode(mode);
        if (raised) tuning.raisebase();
        // One semitone above 110 is 116.54, and the raised base is held as the rounded 117.
        const int base = raised ? 117 : 110;
        QCOMPARE(tuning.basefreq, base);
        const QList<int> offsets = offsetsof(mode);
        for (int k = 0; k < 26; ++k) {
            const char16_t letter = static_cast<char16_t>(letters[k]);
            QCOMPARE(int(tuning.semitones(letter)), offsets[k]);
            QCOMPARE(tuning.notefreq(letter), expectedfreq(base, offsets[k]));
        }
    }

    void publishedfrequencies_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<QList<int>>("freqs");
        // These frequencies are written out, so they also catch an error that expectedfreq would
        // share with the code under test.
        QTest::newRow("Chromatic") << Mode::Chromatic << false
                                   << QList<int>{110, 117, 123, 131, 139, 147, 156, 165, 175,
                                                 185, 196, 208, 220, 233, 247, 262, 277, 294,
                                                 311, 330, 349, 370, 392, 415, 440, 466};
        QTest::newRow("Major") << Mode::Major << false
                               << QList<int>{110, 123, 139, 147, 165, 185,  208,  220, 247,
                                             277, 294, 330, 370, 415, 440,  494,  554, 587,
                                             659, 740, 831, 880, 988, 1109, 1175, 1319};
    }
    void publishedfrequencies() {
        QFETCH(Mode, mode);
        QFETCH(bool, raised);
        QFETCH(QList<int>, freqs);
        Tuning tuning;
        tuning.applymode(mode);
        if (raised) tuning.raisebase();
        for (int k = 0; k < 26; ++k) QCOMPARE(tuning.notefreq(static_cast<char16_t>(letters[k])), freqs[k]);
    }

    void landmarks() {
        Tuning tuning;
        tuning.applymode(Mode::Minor);
        Tuning harmonic;
        harmonic.applymode(Mode::HarmonicMinor);
        // Harmonic minor differs from minor only on the seventh degrees.
        for (int k = 0; k < 26; ++k) {
            const char16_t letter = static_cast<char16_t>(letters[k]);
            // These letters are degrees 6, 13 and 20, the sevenths of three successive octaves.
            if (letter == u'u' || letter == u'f' || letter == u'x') continue;
            QCOMPARE(harmonic.notefreq(letter), tuning.notefreq(letter));
        }
        // Offset 10 gives 195.998 and offset 11 gives 207.65, hence 196 here and 208 in harmonic
        // minor.
        QCOMPARE(tuning.notefreq(u'u'), 196);
        QCOMPARE(harmonic.notefreq(u'u'), 208);
        QCOMPARE(harmonic.notefreq(u'f'), 415);
        QCOMPARE(harmonic.notefreq(u'x'), 831);

        // Notes of a raised pass come from the integer 117, not from 116.54.
        Tuning chromatic;
        chromatic.raisebase();
        QCOMPARE(chromatic.notefreq(u'q'), 117);
        // This letter tells the two bases apart: 25 semitones above 117 is 495.8, while from
        // 116.54 it would be 493.9 and round to 494.
        QCOMPARE(chromatic.notefreq(u'm'), 496);
        chromatic.resetbase();
        QCOMPARE(chromatic.basefreq, 110);

        // The extremes of all requests.
        Tuning whole;
        whole.applymode(Mode::WholeTone);
        // The largest offset of any table, 50: 110 * 2^(50/12) is 1975.5, and from 117 it is
        // 2101.2.
        QCOMPARE(whole.notefreq(u'm'), 1976);
        whole.raisebase();
        QCOMPARE(whole.notefreq(u'm'), 2101);

        // Shift+E in Major, as a user hears it: 117 * 2^(4/12) = 147.4.
        Tuning major;
        major.applymode(Mode::Major);
        major.raisebase();
        QCOMPARE(major.notefreq(u'e'), 147);
        QCOMPARE(major.notefreq(u'a'), 312);
    }

    void presetsleavethebasealone_data() {
        QTest::addColumn<Mode>("first");
        QTest::addColumn<Mode>("then");
        QTest::addColumn<Mode>("heard");
        // The third column names the mode whose offsets remain after both calls. Word Based brings
        // no offsets of its own, so those set before it stay.
        QTest::newRow("Word Based after Major keeps Major") << Mode::Major << Mode::WordBased << Mode::Major;
        QTest::newRow("Word Based at start keeps Chromatic")
            << Mode::WordBased << Mode::WordBased << Mode::Chromatic;
        QTest::newRow("Chromatic after Harmonic minor")
            << Mode::HarmonicMinor << Mode::Chromatic << Mode::Chromatic;
    }
    void presetsleavethebasealone() {
        QFETCH(Mode, first);
        QFETCH(Mode, then);
        QFETCH(Mode, heard);
        Tuning tuning;
        tuning.applymode(first);
        tuning.raisebase();
        tuning.applymode(then);
        // The base was raised between the two modes, so a mode change that also reset it would
        // show 110 here.
        QCOMPARE(tuning.basefreq, 117);
        tuning.resetbase();
        const QList<int> offsets = offsetsof(heard);
        for (int k = 0; k < 26; ++k)
            QCOMPARE(int(tuning.semitones(static_cast<char16_t>(letters[k]))), offsets[k]);
    }

    // Transposed, every letter of every mode, plain and with Shift, sounds exactly that many
    // MIDI notes away (the note nearest its whole hertz); at 0 nothing changes.
    void transpose_data() {
        QTest::addColumn<int>("semitones");
        for (int semitones : {-12, -7, -1, 0, 1, 5, 12})
            QTest::newRow(qPrintable(QString::number(semitones))) << semitones;
    }
    void transpose() {
        QFETCH(int, semitones);
        for (Mode mode : {Mode::Chromatic, Mode::WholeTone, Mode::Major, Mode::Minor, Mode::HarmonicMinor}) {
            const Tuning plain = tuningof(mode);
            Tuning moved = plain;
            moved.transpose = static_cast<std::int16_t>(semitones);
            const std::vector<std::int32_t> before = letterfrequencies(plain);
            const std::vector<std::int32_t> after = letterfrequencies(moved);
            for (std::size_t i = 0; i < before.size(); ++i) {
                const QString where = QStringLiteral("mode %1, key %2").arg(int(mode)).arg(i);
                QVERIFY2(midinoteof(after[i]) == midinoteof(before[i]) + semitones, qPrintable(where));
                if (semitones == 0) QCOMPARE(after[i], before[i]);
            }
        }
        Tuning q;
        q.transpose = 12;
        QCOMPARE(q.notefreq(u'q'), 220);
        QCOMPARE(clamptranspose(13), 12);
        QCOMPARE(clamptranspose(-40), -12);
    }

    void nonletters() {
        const Tuning tuning;
        // Only lower-case letters have a degree; a raised note is asked for through the base, not
        // through a capital.
        QCOMPARE(degreeof(u'Q'), -1);
        QCOMPARE(degreeof(u' '), -1);
        QCOMPARE(degreeof(u'\u00e9'), -1);
        QCOMPARE(degreeof(u'q'), 0);
        QCOMPARE(degreeof(u'm'), 25);
        QCOMPARE(tuning.notefreq(u'7'), 110);  // offset 0: only letters are ever asked for
    }

    // The keyboard map's notes: the scales spelled as music spells them from A (q), the
    // frequencies those the letters sound.
    void keyboardmapnotes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("transpose");
        QTest::addColumn<QString>("names");  // q w e r t y u i
        QTest::newRow("Chromatic") << int(Mode::Chromatic) << 0
                                   << QStringLiteral("A2 A♯2 B2 C3 C♯3 D3 D♯3 E3");
        QTest::newRow("Whole Tone") << int(Mode::WholeTone) << 0
                                    << QStringLiteral("A2 B2 C♯3 D♯3 F3 G3 A3 B3");
        QTest::newRow("Major") << int(Mode::Major) << 0 << QStringLiteral("A2 B2 C♯3 D3 E3 F♯3 G♯3 A3");
        QTest::newRow("Minor") << int(Mode::Minor) << 0 << QStringLiteral("A2 B2 C3 D3 E3 F3 G3 A3");
        QTest::newRow("Harmonic minor")
            << int(Mode::HarmonicMinor) << 0 << QStringLiteral("A2 B2 C3 D3 E3 F3 G♯3 A3");
        QTest::newRow("Major, 3 up") << int(Mode::Major) << 3 << QStringLiteral("C3 D3 E3 F3 G3 A3 B3 C4");
        QTest::newRow("Chromatic, an octave down")
            << int(Mode::Chromatic) << -12 << QStringLiteral("A1 A♯1 B1 C2 C♯2 D2 D♯2 E2");
    }
    void keyboardmapnotes() {
        QFETCH(int, mode);
        QFETCH(int, transpose);
        QFETCH(QString, names);
        Tuning tuning = tuningof(Mode(mode));
        tuning.transpose = std::int16_t(transpose);
        const QStringList expected = names.split(u' ');
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const char letter = keyrows[0][std::size_t(i)];
            const MapKey key = mapkey(tuning, letter);
            QCOMPARE(QString::fromStdString(key.name), expected[i]);
            QCOMPARE(key.freqhz, tuning.notefreq(char16_t(letter)));
        }
        // Every letter is on the map once, in its row.
        std::string all;
        for (const std::string_view row : keyrows)
            for (const char letter : row) all += mapkey(tuning, letter).letter;
        std::sort(all.begin(), all.end());
        QCOMPARE(QString::fromStdString(all), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    }
};

QTEST_APPLESS_MAIN(TestTuning)
#include "tst_tuning.moc"
