/*
 * Puts chosen keys down on a fake keyboard, runs a single key test pass and compares the pairs of
 * frequency and duration that the fake tone output recorded. Every case builds its own rig, so no
 * recorded tone or raised base carries over. The mode and the held keys must be set before the
 * pass, since the tones follow from both.
 */
#include <QtTest>

#include "perform/performer.h"
#include "support/fakes.h"

using Calls = std::vector<std::pair<int, int>>;
// The alias hides the comma inside the pair, which the preprocessor would otherwise take as
// separating two macro arguments.
Q_DECLARE_METATYPE(Calls)

// One pass of the live key test over a given keyboard state.
class TestKeytest : public QObject {
    Q_OBJECT
    using Rig = PerformerRig;

private slots:
    void pass_data() {
        QTest::addColumn<QString>("held");  // letters, ' ' for space, '^' for Shift
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Calls>("expected");
        QTest::newRow("nothing held") << "" << Mode::Chromatic << Calls{};
        QTest::newRow("Shift alone") << "^" << Mode::Chromatic << Calls{};
        QTest::newRow("q") << "q" << Mode::Chromatic << Calls{{110, 100}};
        QTest::newRow("a") << "a" << Mode::Chromatic << Calls{{196, 100}};
        QTest::newRow("Shift and a") << "^a" << Mode::Chromatic << Calls{{208, 100}};
        QTest::newRow("Shift and e in Major") << "^e" << Mode::Major << Calls{{147, 100}};
        QTest::newRow("p pressed before q sounds q first")
            << "pq" << Mode::Chromatic << Calls{{110, 100}, {185, 100}};
        QTest::newRow("m, a, q: degree order")
            << "maq" << Mode::Chromatic << Calls{{110, 100}, {196, 100}, {466, 100}};
        QTest::newRow("space rests after the letters")
            << " w" << Mode::Chromatic << Calls{{117, 100}, {20, 100}};
        QTest::newRow("space alone") << " " << Mode::Chromatic << Calls{{20, 100}};
        // Shift moves the base from 110 to a whole 117 and notes are worked out from there: m, 25
        // semitones up, comes to 495.8 and so 496, not the 494 that raising 466 by a semitone
        // would give.
        QTest::newRow("Shift raises every note") << "^qm" << Mode::Chromatic << Calls{{117, 100}, {496, 100}};
        QTest::newRow("Shift and space: rest stays 20 Hz") << "^ " << Mode::Chromatic << Calls{{20, 100}};
    }
    void pass() {
        QFETCH(QString, held);
        QFETCH(Mode, mode);
        QFETCH(Calls, expected);
        Rig rig;
        rig.tuning.applymode(mode);
        rig.keys.hold(held.toStdString());
        rig.performer.keytest();
        QCOMPARE(rig.tones.calls, expected);
        QCOMPARE(rig.tuning.basefreq, 110);  // every pass ends at the base
    }

    void everyletterandkeycode() {
        // Each letter is read by the code of its uppercase character and nothing else.
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            Rig rig;
            // Inserts the code directly, 65 for 'a', so the check doesn't lean on hold() to
            // translate the letter.
            rig.keys.held.insert(letter - 'a' + 'A');
            rig.performer.keytest();
            // Ends the test on a mismatch, so calls[0] below is never read from an empty list.
            QCOMPARE(rig.tones.calls.size(), std::size_t(1));
            QCOMPARE(rig.tones.calls[0].first, rig.tuning.notefreq(static_cast<char16_t>(letter)));
        }
    }

    void allkeysheld() {
        // No early exit: 26 letters in degree order, then the rest.
        Rig rig;
        for (char letter = 'a'; letter <= 'z'; ++letter) rig.keys.hold(letter);
        rig.keys.held.insert(vkspace);
        rig.keys.held.insert(vkshift);
        rig.performer.keytest();
        // 26 letters and the space; Shift adds no tone of its own.
        QCOMPARE(rig.tones.calls.size(), std::size_t(27));
        // A separate tuning supplies the raised notes, because the rig's own is back at 110 after
        // the pass.
        Tuning raised;
        raised.raisebase();
        for (std::size_t k = 0; k < 26; ++k) {
            QCOMPARE(rig.tones.calls[k].first, raised.notefreq(static_cast<char16_t>(degreeorder[k])));
        }
        QCOMPARE(rig.tones.calls[26], std::make_pair(20, 100));
        QCOMPARE(rig.tuning.basefreq, 110);
    }
};

QTEST_APPLESS_MAIN(TestKeytest)
#include "tst_keytest.moc"
