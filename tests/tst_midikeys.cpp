#include <QtTest>
#include <vector>

#include "ui/window/midikeys.h"

// Notes coming in on the MIDI input as letter keys, without a window: what goes down, what
// comes up, and the repeat of a held note.
namespace {
struct Sent {
    char letter;
    bool shift, down, repeat;
    bool operator==(const Sent&) const = default;
};

class Keys {
public:
    explicit Keys(const Tuning& tuning)
        : keys(tuning, [this](const LetterKey& key, bool down, bool repeat) {
              sent.push_back({key.letter, key.shift, down, repeat});
          }) {}
    std::vector<Sent> sent;
    MidiKeys keys;
};

Tuning tuningin(Mode mode, int transpose = 0) {
    Tuning tuning;
    tuning.applymode(mode);
    tuning.transpose = std::int16_t(transpose);
    return tuning;
}
}  // namespace

Q_DECLARE_METATYPE(Mode)

class TestMidiKeys : public QObject {
    Q_OBJECT
private slots:
    // A letter's note presses it and its note off lets it go; the semitone above a letter's
    // note where no letter has one is that letter with Shift; any other note does nothing.
    void notesareletterkeys_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("note");
        QTest::addColumn<char>("letter");
        QTest::addColumn<bool>("shift");
        QTest::newRow("q is A2 (45)") << Mode::Chromatic << 45 << 'q' << false;
        QTest::newRow("chromatic: 46 is w") << Mode::Chromatic << 46 << 'w' << false;
        QTest::newRow("major: 46 is q with Shift") << Mode::Major << 46 << 'q' << true;
        QTest::newRow("major: 47 is w") << Mode::Major << 47 << 'w' << false;
        QTest::newRow("below q") << Mode::Chromatic << 44 << char(0) << false;
        QTest::newRow("note 0") << Mode::Chromatic << 0 << char(0) << false;
        QTest::newRow("past the last note") << Mode::Chromatic << 128 << char(0) << false;
        QTest::newRow("negative") << Mode::Chromatic << -1 << char(0) << false;
    }
    void notesareletterkeys() {
        QFETCH(Mode, mode);
        QFETCH(int, note);
        QFETCH(char, letter);
        QFETCH(bool, shift);
        const Tuning tuning = tuningin(mode);
        Keys keys(tuning);
        keys.keys.play(note, true);
        keys.keys.play(note, false);
        if (letter == 0) {
            QVERIFY(keys.sent.empty());
            return;
        }
        const std::vector<Sent> expected{{letter, shift, true, false}, {letter, shift, false, false}};
        QVERIFY(keys.sent == expected);
    }

    // A note off lets go of the letter its note on pressed, though the tuning moved since;
    // a note off with no note on before it, or a second one, does nothing.
    void anoteoffletsgoofwhatitpressed() {
        Tuning tuning = tuningin(Mode::Chromatic);
        Keys keys(tuning);
        keys.keys.play(45, true);
        tuning.transpose = 12;  // 45 is now no letter's note
        keys.keys.play(45, false);
        keys.keys.play(45, false);
        keys.keys.play(50, false);
        const std::vector<Sent> expected{{'q', false, true, false}, {'q', false, false, false}};
        QVERIFY(keys.sent == expected);
        // And now 57 is q.
        keys.keys.play(57, true);
        QCOMPARE(keys.sent.back().letter, 'q');
    }

    // Held notes repeat, every one held, as held keys do; once they are let go, nothing more.
    void heldnotesrepeatuntilletgo() {
        const Tuning tuning = tuningin(Mode::Chromatic);
        Keys keys(tuning);
        keys.keys.play(45, true);
        keys.keys.play(47, true);
        const auto repeatsof = [&](char letter) {
            return std::count_if(keys.sent.begin(), keys.sent.end(),
                                 [&](const Sent& s) { return s.letter == letter && s.down && s.repeat; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(repeatsof('q') >= 2 && repeatsof('e') >= 2, 5000);
        keys.keys.play(45, false);
        const auto qrepeats = repeatsof('q');
        QTRY_VERIFY_WITH_TIMEOUT(repeatsof('e') >= 4, 5000);
        QCOMPARE(repeatsof('q'), qrepeats);
        keys.keys.play(47, false);
        const std::size_t before = keys.sent.size();
        QTest::qWait(int(MidiKeys::repeatinterval.count()) * 4);
        QCOMPARE(keys.sent.size(), before);
        QVERIFY(!keys.sent.back().down);
    }
};

QTEST_GUILESS_MAIN(TestMidiKeys)
#include "tst_midikeys.moc"
