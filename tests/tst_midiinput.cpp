#include <QtTest>
#include <vector>

#include "perform/midiletters.h"
#include "tone/midireader.h"

// Notes coming in on a MIDI port: the bytes a keyboard or another program sends, read into
// notes, and the notes played as the letters of the current mode.
namespace {
using Bytes = std::vector<std::uint8_t>;
struct Note {
    int note;
    bool on;
    bool operator==(const Note&) const = default;
};

// One reader takes all the messages, since a running status or a half-received message has to
// carry over from one delivery to the next.
std::vector<Note> readall(const std::vector<Bytes>& messages) {
    MidiNoteReader reader;
    std::vector<Note> notes;
    for (const Bytes& message : messages)
        reader.read(message.data(), message.size(), [&](int note, bool on) { notes.push_back({note, on}); });
    return notes;
}
}  // namespace

// QFETCH and addColumn need these types known to Qt's meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::vector<Bytes>)
Q_DECLARE_METATYPE(std::vector<Note>)

class TestMidiInput : public QObject {
    Q_OBJECT
private slots:
    void readsnotes_data() {
        QTest::addColumn<std::vector<Bytes>>("messages");
        QTest::addColumn<std::vector<Note>>("expected");
        QTest::newRow("on and off") << std::vector<Bytes>{{0x90, 45, 100}, {0x80, 45, 64}}
                                    << std::vector<Note>{{45, true}, {45, false}};
        QTest::newRow("velocity 0 ends a note")
            << std::vector<Bytes>{{0x93, 60, 1}, {0x93, 60, 0}} << std::vector<Note>{{60, true}, {60, false}};
        QTest::newRow("running status, in one piece and across pieces")
            << std::vector<Bytes>{{0x90, 45, 100, 47, 100}, {49, 100}, {45, 0}}
            << std::vector<Note>{{45, true}, {47, true}, {49, true}, {45, false}};
        QTest::newRow("a message split between deliveries")
            << std::vector<Bytes>{{0x90}, {45}, {100}} << std::vector<Note>{{45, true}};
        QTest::newRow("real-time bytes inside a message keep it")
            << std::vector<Bytes>{{0x90, 0xF8, 45, 0xFE, 100}} << std::vector<Note>{{45, true}};
        QTest::newRow("system exclusive is read past and ends the running status")
            << std::vector<Bytes>{{0x90, 45, 100},
                                  {0xF0, 0x7E, 0x10, 0x45, 0x64, 0xF7},
                                  {46, 100},
                                  {0x90, 47, 100}}
            << std::vector<Note>{{45, true}, {47, true}};
        QTest::newRow("other channel messages, with one and two data bytes")
            << std::vector<Bytes>{{0xB0, 7, 100}, {0xC0, 5},     {0xD0, 50},
                                  {0xE0, 0, 64},  {0xA0, 45, 3}, {0x90, 45, 1}}
            << std::vector<Note>{{45, true}};
        QTest::newRow("data with no status before it")
            << std::vector<Bytes>{{45, 100}, {0x80, 45, 0}} << std::vector<Note>{{45, false}};
    }
    void readsnotes() {
        QFETCH(std::vector<Bytes>, messages);
        QFETCH(std::vector<Note>, expected);
        QCOMPARE(readall(messages), expected);
    }

    // The fixed seed gives the same bytes on every run, 1 to 11 a round. The reader is kept across
    // rounds, so each starts from whatever state the last one left.
    void anybytesareread() {
        // Garbage of any kind reads into notes within range and never out of bounds.
        QRandomGenerator random(7);
        MidiNoteReader reader;
        for (int round = 0; round < 2000; ++round) {
            Bytes bytes(random.bounded(1, 12));
            for (auto& byte : bytes) byte = std::uint8_t(random.bounded(256));
            reader.read(bytes.data(), bytes.size(), [](int note, bool) { QVERIFY(note >= 0 && note < 128); });
        }
    }

    void notesareletters_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("note");
        QTest::addColumn<char>("letter");
        QTest::addColumn<bool>("shift");
        // q is 110 Hz, A2, note 45 in every mode; Shift raises the base by a semitone.
        QTest::newRow("chromatic q") << int(Mode::Chromatic) << 45 << 'q' << false;
        QTest::newRow("chromatic w") << int(Mode::Chromatic) << 46 << 'w' << false;
        QTest::newRow("chromatic m") << int(Mode::Chromatic) << 70 << 'm' << false;
        // The letters run from 45 to 70 in semitones, so 71 is reached only as m, 70, raised by
        // Shift.
        QTest::newRow("chromatic above m is M") << int(Mode::Chromatic) << 71 << 'm' << true;
        QTest::newRow("chromatic below q") << int(Mode::Chromatic) << 44 << char(0) << false;
        QTest::newRow("whole tone w") << int(Mode::WholeTone) << 47 << 'w' << false;
        QTest::newRow("whole tone between q and w is Q") << int(Mode::WholeTone) << 46 << 'q' << true;
        QTest::newRow("major r") << int(Mode::Major) << 50 << 'r' << false;
        QTest::newRow("minor e") << int(Mode::Minor) << 48 << 'e' << false;
        QTest::newRow("harmonic minor u") << int(Mode::HarmonicMinor) << 56 << 'u' << false;
        // The 26th letter lies 25 whole tones above q: 45 + 2 * 25 = 95. Shift reaches 96, so 97
        // has no letter.
        QTest::newRow("whole tone top") << int(Mode::WholeTone) << 95 << 'm' << false;
        QTest::newRow("whole tone past M") << int(Mode::WholeTone) << 97 << char(0) << false;
    }
    void notesareletters() {
        QFETCH(int, mode);
        QFETCH(int, note);
        QFETCH(char, letter);
        QFETCH(bool, shift);
        Tuning tuning;
        tuning.applymode(Mode(mode));
        const LetterKey key = letterkeys(tuning)[std::size_t(note)];
        QCOMPARE(key.letter, letter);
        // Letter 0 means that no key plays the note, so Shift is compared only where there is a
        // letter.
        if (letter) QCOMPARE(key.shift, shift);
    }

    void everyletterisreachedineverymode() {
        for (Mode mode : {Mode::Chromatic, Mode::WholeTone, Mode::Major, Mode::Minor, Mode::HarmonicMinor}) {
            Tuning tuning;
            tuning.applymode(mode);
            const auto keys = letterkeys(tuning);
            for (char letter : degreeorder) {
                const bool found = std::any_of(keys.begin(), keys.end(), [&](const LetterKey& key) {
                    return key.letter == letter && !key.shift;
                });
                QVERIFY2(found,
                         qPrintable(QStringLiteral("%1 in mode %2").arg(QLatin1Char(letter)).arg(int(mode))));
            }
            // The tuning handed in is not changed, Shift included.
            QCOMPARE(tuning.basefreq, basefreqhz);
        }
    }
};

QTEST_APPLESS_MAIN(TestMidiInput)
#include "tst_midiinput.moc"
