#include <QtTest>

#include "perform/performer.h"
#include "perform/tune.h"
#include "support/fakes.h"

using namespace std::chrono_literals;

using Ticks = QList<QList<int>>;  // the frequencies each tick sounded

// Playback and recording ticks driven by hand, with fake tones, keys, text box and timers.
class TestPerformer : public QObject {
    Q_OBJECT
    struct Rig : PerformerRig {
        QList<int> tick(void (Performer::*what)()) {
            const std::vector<int> freqs = step(what);
            return QList<int>(freqs.begin(), freqs.end());
        }
    };

private slots:
    void playback_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Ticks>("expected");
        QTest::newRow("qwe") << "qwe" << Mode::Chromatic << Ticks{{110}, {117}, {123}};
        QTest::newRow("raise lasts one tick") << "Q q" << Mode::Chromatic << Ticks{{117}, {20}, {110}};
        QTest::newRow("A in Major") << "A" << Mode::Major << Ticks{{312}};
        QTest::newRow("a in Major") << "a" << Mode::Major << Ticks{{294}};
        QTest::newRow("accented letter is silent") << "\u00e9" << Mode::Chromatic << Ticks{{}};
        QTest::newRow("accented capital is silent") << "\u00c9" << Mode::Chromatic << Ticks{{}};
        QTest::newRow("digit is silent") << "7" << Mode::Chromatic << Ticks{{}};
        QTest::newRow("line break takes two silent ticks")
            << "q\r\nw" << Mode::Chromatic << Ticks{{110}, {}, {}, {117}};
        QTest::newRow("tab and punctuation") << "\t.Z" << Mode::WholeTone << Ticks{{}, {}, {1051}};
        QTest::newRow("Kelvin sign is no k") << "\u212a" << Mode::Chromatic << Ticks{{}};
        QTest::newRow("empty text") << "" << Mode::Chromatic << Ticks{};
    }
    void playback() {
        QFETCH(QString, text);
        QFETCH(Mode, mode);
        QFETCH(Ticks, expected);
        Rig rig;
        rig.tuning.applymode(mode);
        rig.text.content = text.toStdU16String();
        rig.performer.go();
        QVERIFY(rig.play.on);
        QCOMPARE(rig.performer.pos(), 1);
        for (const QList<int>& tick : expected) {
            QCOMPARE(rig.tick(&Performer::playtick), tick);
            QCOMPARE(rig.tuning.basefreq, 110);
            // A sounding character holds its tick for its 100 ms, a silent one for 50.
            QCOMPARE(rig.play.held.back(), tick.isEmpty() ? 50 : 100);
        }
        QCOMPARE(rig.play.held.size(), std::size_t(expected.size()));
        QVERIFY(rig.tones.calls.empty());  // the tune sounds; the ticks only follow it
        // Past the end the tune stops by itself, silently.
        QCOMPARE(rig.tick(&Performer::playtick), QList<int>{});
        QVERIFY(!rig.play.on);
        QCOMPARE(rig.text.changes, 0);  // playback never writes the text box
    }

    void playbackplaysitscopy() {
        Rig rig;
        rig.text.content = u"qw";
        rig.performer.go();
        rig.text.content = u"mm";  // edits during playback do not reach the tune
        QCOMPARE(rig.tick(&Performer::playtick), QList<int>{110});
        QCOMPARE(rig.tick(&Performer::playtick), QList<int>{117});
    }

    void stopandrestart() {
        Rig rig;
        rig.text.content = u"qwe";
        rig.performer.go();
        rig.tick(&Performer::playtick);
        rig.tick(&Performer::playtick);
        rig.performer.go();  // restarts from the first character
        QCOMPARE(rig.performer.pos(), 1);
        QCOMPARE(rig.tick(&Performer::playtick), QList<int>{110});
        rig.performer.record();
        QVERIFY(rig.record.on);
        rig.performer.stop();
        QVERIFY(!rig.play.on);
        QVERIFY(!rig.record.on);
        QVERIFY(rig.performer.song().empty());
        QVERIFY(rig.performer.recbuf().empty());
        QCOMPARE(rig.text.content, std::u16string(u"qwe"));
        rig.performer.go();
        QCOMPARE(rig.tick(&Performer::playtick), QList<int>{110});
    }

    void recording_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("heldpertick");  // '^' is Shift
        QTest::addColumn<QString>("result");
        QTest::addColumn<Ticks>("sounded");
        QTest::newRow("three ticks, nothing held")
            << "" << QStringList{"", "", ""} << "   " << Ticks{{20}, {20}, {20}};
        QTest::newRow("ab, q for two ticks, then nothing")
            << "ab" << QStringList{"q", "q", ""} << "abqq " << Ticks{{20, 110}, {20, 110}, {20}};
        QTest::newRow("q and p together write p") << "" << QStringList{"qp"} << "p" << Ticks{{20, 110, 185}};
        QTest::newRow("Shift and a write a, sound 208") << "" << QStringList{"^a"} << "a" << Ticks{{20, 208}};
        QTest::newRow("a shortcut's r still down") << "x" << QStringList{"r"} << "xr" << Ticks{{20, 131}};
        QTest::newRow("space is a space") << "" << QStringList{" "} << " " << Ticks{{20, 20}};
        QTest::newRow("line breaks are kept") << "q\r\n" << QStringList{"w"} << "q\r\nw" << Ticks{{20, 117}};
    }
    void recording() {
        QFETCH(QString, start);
        QFETCH(QStringList, heldpertick);
        QFETCH(QString, result);
        QFETCH(Ticks, sounded);
        Rig rig;
        rig.text.content = start.toStdU16String();
        rig.performer.record();
        QVERIFY(rig.record.on);
        for (int i = 0; i < heldpertick.size(); ++i) {
            rig.keys.held.clear();
            rig.keys.hold(heldpertick[i].toStdString());
            QCOMPARE(rig.tick(&Performer::recordtick), sounded[i]);
        }
        QCOMPARE(QString::fromStdU16String(rig.text.content), result);
        QCOMPARE(QString::fromStdU16String(rig.performer.song()), result);
        QCOMPARE(rig.performer.pos(), int(result.size()) + 1);
        QCOMPARE(rig.tuning.basefreq, 110);
    }

    void editsduringrecordingareoverwritten() {
        Rig rig;
        rig.text.content = u"ab";
        rig.performer.record();
        rig.tick(&Performer::recordtick);
        rig.text.content = u"typed over";
        rig.tick(&Performer::recordtick);
        QCOMPARE(rig.text.content, std::u16string(u"ab  "));
        rig.text.setText(u"");  // Clear
        rig.tick(&Performer::recordtick);
        QCOMPARE(rig.text.content, std::u16string(u"ab   "));
    }

    void goduringrecording() {
        // Go! ends the recording first, as Stop! would: the recorded text stays whole and
        // plays from its first character.
        Rig rig;
        rig.text.content = u"qwer";
        rig.performer.record();
        rig.keys.hold('m');
        rig.tick(&Performer::recordtick);
        rig.keys.held.clear();
        QCOMPARE(rig.text.content, std::u16string(u"qwerm"));
        rig.performer.go();
        QVERIFY(!rig.record.on);
        QVERIFY(rig.play.on);
        QVERIFY(rig.performer.recbuf().empty());
        QCOMPARE(rig.performer.song(), std::u16string(u"qwerm"));
        QCOMPARE(rig.tick(&Performer::playtick), QList<int>{110});
        QCOMPARE(rig.tick(&Performer::playtick), QList<int>{117});
        QCOMPARE(rig.text.content, std::u16string(u"qwerm"));
    }

    void endrecordingletsplaybackgoon() {
        Rig rig;
        rig.text.content = u"qw";
        rig.performer.go();
        rig.performer.record();
        rig.tick(&Performer::recordtick);
        rig.performer.endrecording();
        QVERIFY(!rig.record.on);
        QVERIFY(rig.play.on);
        QCOMPARE(rig.text.content, std::u16string(u"qw "));
        QCOMPARE(rig.performer.song(), std::u16string(u"qw "));  // what playback still plays
        rig.performer.stop();
        rig.performer.endrecording();  // nothing to end: nothing changes
        QCOMPARE(rig.text.content, std::u16string(u"qw "));
    }

    // The tone service gets the whole tune at Go!, is told to stop it by Stop! and by
    // Record! (which ends playback), and gets it anew in a new tuning when the mode changes
    // while it plays.
    void toneservicegetsthetune() {
        Rig rig;
        rig.text.content = u"qA";
        rig.performer.go();
        QCOMPARE(rig.tones.starts, 1);
        QVERIFY(rig.tones.tune);
        QCOMPARE(*rig.tones.tune, (Tune{{110, 100ms}, {208, 100ms}}));
        rig.tuning.applymode(Mode::Major);
        rig.performer.retune();
        QCOMPARE(rig.tones.retunes, 1);
        QCOMPARE(*rig.tones.tune, (Tune{{110, 100ms}, {312, 100ms}}));
        rig.performer.stop();
        QCOMPARE(rig.tones.stops, 1);
        QVERIFY(!rig.tones.tune);
        rig.performer.retune();  // nothing plays: nothing to retune
        rig.performer.stop();    // nor to stop
        QCOMPARE(rig.tones.retunes, 1);
        QCOMPARE(rig.tones.stops, 1);

        rig.performer.go();
        rig.performer.record();  // playback finds its end at the next tick: its sound ends now
        QCOMPARE(rig.tones.stops, 2);
        rig.tick(&Performer::playtick);
        QVERIFY(!rig.play.on);
        QVERIFY(rig.record.on);
        QVERIFY(rig.tones.calls.empty());
    }

    // The first tick waits while the sound system places the tune (a stream still opening)
    // and then comes when the tune's first step is heard, so that the highlight keeps with it.
    void firsttickwaitsforthetune() {
        using namespace std::chrono_literals;
        Rig rig;
        rig.text.content = u"qw";
        rig.tones.placing = true;
        rig.performer.go();
        QCOMPARE(rig.play.starts.size(), std::size_t(1));
        const auto promised = rig.play.starts.back();
        rig.performer.playtick();  // not placed yet: look again soon
        QCOMPARE(rig.performer.pos(), 1);
        QCOMPARE(rig.play.starts.size(), std::size_t(2));
        QVERIFY(rig.play.starts.back() > promised);
        rig.tones.placing = false;
        rig.tones.heardat = promised + 40ms;  // placed 40 ms later than promised
        rig.performer.playtick();
        QCOMPARE(rig.performer.pos(), 1);
        QCOMPARE(rig.play.starts.back(), promised + 40ms);
        rig.performer.playtick();  // now it plays, and never waits again
        QCOMPARE(rig.performer.pos(), 2);
        rig.tones.placing = true;
        rig.performer.playtick();
        QCOMPARE(rig.performer.pos(), 3);
        QCOMPARE(rig.play.held, (std::vector<int>{100, 100}));
    }

    // The tempo scales every step the ticks hold and the tune's steps alike, to the
    // microsecond; a typed key keeps its 100 ms; Record!'s tick is a letter step at the tempo.
    void tempo_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("letterus");
        QTest::addColumn<int>("otherus");
        QTest::addColumn<int>("recordms");
        QTest::newRow("plain") << 100 << 100000 << 50000 << 100;
        QTest::newRow("faster") << 120 << 83333 << 41667 << 83;
        QTest::newRow("slowest") << 25 << 400000 << 200000 << 400;
        QTest::newRow("fastest") << 400 << 25000 << 12500 << 25;
        QTest::newRow("below the slowest") << 10 << 400000 << 200000 << 400;
        QTest::newRow("above the fastest") << 1000 << 25000 << 12500 << 25;
    }
    void tempo() {
        QFETCH(int, percent);
        QFETCH(int, letterus);
        QFETCH(int, otherus);
        QFETCH(int, recordms);
        Rig rig;
        rig.performer.settempo(percent);
        rig.text.content = u"q.";
        rig.performer.go();
        QCOMPARE(*rig.tones.tune,
                 (Tune{{110, std::chrono::microseconds(letterus)}, {0, std::chrono::microseconds(otherus)}}));
        rig.tick(&Performer::playtick);
        rig.tick(&Performer::playtick);
        QCOMPARE(rig.play.heldexactly,
                 (std::vector<std::chrono::microseconds>{std::chrono::microseconds(letterus),
                                                         std::chrono::microseconds(otherus)}));
        rig.performer.stop();
        rig.keys.hold('w');
        rig.performer.keytest();
        QCOMPARE(rig.tones.calls.back(), std::make_pair(117, 100));
        rig.performer.record();
        rig.tick(&Performer::recordtick);
        QCOMPARE(rig.tones.calls.front(), std::make_pair(20, recordms));  // then the held w sounds
    }

    // A tempo changed while Go! plays reaches the sound from the first step heard far enough
    // ahead to be changed; the ticks hold the old length up to there and the new one after.
    void tempochangeduringgo() {
        Rig rig;
        rig.text.content = u"qwertyui";
        rig.performer.go();
        rig.tick(&Performer::playtick);  // q is heard; w comes 100 ms after the tick's due time
        // w is due far enough ahead: the change reaches it.
        rig.play.starts.back() = std::chrono::steady_clock::now() + 100ms;
        rig.performer.settempo(200);
        QCOMPARE(rig.tones.retunes, 1);
        auto lengths = [](const Tune& tune) {
            std::vector<std::chrono::microseconds> out;
            for (const ToneStep& step : tune) out.push_back(step.duration);
            return out;
        };
        using Lengths = std::vector<std::chrono::microseconds>;
        // This round: q as it sounds, the rest at the new tempo; later rounds all at it.
        QCOMPARE(lengths(*rig.tones.tune), (Lengths{100ms, 50ms, 50ms, 50ms, 50ms, 50ms, 50ms, 50ms}));
        QCOMPARE(lengths(*rig.tones.rounds), Lengths(8, 50ms));
        rig.tick(&Performer::playtick);
        QCOMPARE(rig.play.heldexactly.back(), 50000us);
        // e is due in 20 ms, too soon to change: the change goes from r, and e keeps 50 ms.
        rig.play.starts.back() = std::chrono::steady_clock::now() + 20ms;
        rig.performer.settempo(100);
        QCOMPARE(lengths(*rig.tones.tune), (Lengths{100ms, 50ms, 50ms, 100ms, 100ms, 100ms, 100ms, 100ms}));
        QCOMPARE(lengths(*rig.tones.rounds), Lengths(8, 100ms));
        // A Mode change keeps this round's lengths in the new pitches.
        rig.tuning.applymode(Mode::Major);
        rig.performer.retune();
        QCOMPARE(lengths(*rig.tones.tune), (Lengths{100ms, 50ms, 50ms, 100ms, 100ms, 100ms, 100ms, 100ms}));
        QCOMPARE(rig.tones.tune->at(2).freqhz, 139);  // e in Major
        QCOMPARE(rig.tones.rounds->at(2).freqhz, 139);
        rig.tick(&Performer::playtick);
        QCOMPARE(rig.play.heldexactly.back(), 50000us);
        rig.tick(&Performer::playtick);
        QCOMPARE(rig.play.heldexactly.back(), 100000us);
        // Stopped, a change only waits for the next Go!.
        rig.performer.stop();
        rig.performer.settempo(50);
        QCOMPARE(rig.tones.retunes, 3);  // two tempo changes and the Mode
        QCOMPARE(rig.performer.tempo(), 50);
    }

    // With Loop, the tick after the last character plays the first again, and Stop! ends it.
    // Go! from a range plays only it, and loops only it.
    void loopandrange() {
        Rig rig;
        rig.text.content = u"qw\r\ner";
        rig.performer.setloop(true);
        QVERIFY(rig.tones.loop);
        rig.performer.goover(4, 6);  // "er"
        QCOMPARE(*rig.tones.tune, (Tune{{123, 100ms}, {131, 100ms}}));
        Ticks heard;
        for (int i = 0; i < 5; ++i) heard << rig.tick(&Performer::playtick);
        QCOMPARE(heard, (Ticks{{123}, {131}, {123}, {131}, {123}}));
        QCOMPARE(rig.performer.pos(), 6);  // 1-based: e, the fifth character, is highlighted
        rig.performer.stop();
        QVERIFY(!rig.play.on);

        rig.performer.setloop(false);
        QVERIFY(!rig.tones.loop);
        rig.performer.goover(1, 8);  // past the end: to the end
        QCOMPARE(rig.tones.tune->size(), std::size_t(5));
        heard.clear();
        for (int i = 0; i < 6; ++i) heard << rig.tick(&Performer::playtick);
        QCOMPARE(heard, (Ticks{{117}, {}, {}, {123}, {131}, {}}));
        QVERIFY(!rig.play.on);

        rig.performer.setloop(true);
        rig.performer.goover(3, 3);  // nothing to play: nothing loops
        rig.tick(&Performer::playtick);
        QVERIFY(!rig.play.on);
    }

    // The metronome marks a beat every four letter steps of the plain timeline, at any tempo
    // and wherever it falls in a step; switched on during Go! it reaches the steps that can
    // still change. Record! with it loops a beat of clicks, counts in a bar and takes its first
    // step on the fifth click, at the recording's tempo, after what was typed meanwhile; Stop!
    // ends the clicks and gives the Loop back its own setting.
    void metronomeandcountin() {
        Rig rig;
        rig.performer.settempo(200);
        rig.text.content = u"q.qqqqqq";
        rig.performer.go();
        for (const ToneStep& step : *rig.tones.tune) QCOMPARE(step.beat, -1us);  // none asked for
        rig.play.starts.back() = std::chrono::steady_clock::now() + 200ms;
        rig.performer.setmetronome(true);
        QCOMPARE(*rig.tones.tune, *rig.tones.rounds);  // the first step is far enough ahead: all of it
        std::vector<std::chrono::microseconds> beats;
        for (const ToneStep& step : *rig.tones.tune) beats.push_back(step.beat);
        // Plain beats at 0 and 400 ms: into q, and 50 ms into the fifth q (which begins at 350).
        QCOMPARE(beats,
                 (std::vector<std::chrono::microseconds>{0us, -1us, -1us, -1us, 25000us, -1us, -1us, -1us}));
        rig.performer.stop();

        rig.text.content.clear();
        const int starts = rig.tones.starts;
        rig.performer.record();
        QCOMPARE(rig.tones.starts, starts + 1);
        QVERIFY(rig.tones.loop);
        QCOMPARE(*rig.tones.tune, clicktrack(200));
        QCOMPARE(rig.tones.tune->front().beat, 0us);
        QCOMPARE(rig.record.starts.size(), std::size_t(1));
        const auto firststep = rig.record.starts.back();
        QVERIFY(firststep - std::chrono::steady_clock::now() >
                700ms);               // a bar of 800 ms after the first click
        rig.performer.settempo(100);  // the recording keeps its tempo
        rig.text.content = u"qw";     // typed during the count-in: kept, the steps come after it
        rig.keys.hold('a');
        rig.tick(&Performer::recordtick);
        QCOMPARE(rig.text.content, std::u16string(u"qwa"));
        QCOMPARE(rig.record.heldexactly.back(), 50ms);
        // The key is heard with its step and for it alone, at the recording's tempo.
        QCOMPARE(rig.tones.calls, (std::vector<std::pair<int, int>>{{rig.tuning.notefreq(u'a'), 50}}));
        const int stops = rig.tones.stops;
        rig.performer.stop();
        QCOMPARE(rig.tones.stops, stops + 1);
        QVERIFY(!rig.tones.loop);
    }

    // Against the metronome's clicks each step is one letter step of the tempo: the key held
    // as it begins is written, and it alone heard, for that step; a step without one sounds
    // nothing, the timer keeping the grid.
    void recordsonthebeat_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QList<int>>("sounded");
        const Tuning plain;
        QTest::newRow("a letter") << "g"
                                  << "g" << QList<int>{plain.notefreq(u'g')};
        QTest::newRow("none") << ""
                              << " " << QList<int>{};
        QTest::newRow("space") << " "
                               << " " << QList<int>{};
        QTest::newRow("two letters: the one written") << "qa"
                                                      << "a" << QList<int>{plain.notefreq(u'a')};
        QTest::newRow("shift raises what is heard, not written") << "^q"
                                                                 << "q" << QList<int>{117};
    }
    void recordsonthebeat() {
        QFETCH(QString, keys);
        QFETCH(QString, written);
        QFETCH(QList<int>, sounded);
        Rig rig;
        rig.performer.setmetronome(true);
        rig.performer.record();
        rig.keys.hold(keys.toStdString());
        QCOMPARE(rig.tick(&Performer::recordtick), sounded);
        QCOMPARE(QString::fromStdU16String(rig.text.content), written);
        for (const auto& [hz, ms] : rig.tones.calls) QCOMPARE(ms, 100);
        QCOMPARE(rig.record.heldexactly, (std::vector<std::chrono::microseconds>{100ms}));
        QCOMPARE(rig.tuning.basefreq, 110);
    }

    void stopkeepstherecording() {
        Rig rig;
        rig.performer.record();
        rig.keys.hold('g');
        rig.tick(&Performer::recordtick);
        rig.performer.stop();
        QCOMPARE(rig.text.content, std::u16string(u"g"));
        rig.keys.held.clear();
        rig.performer.go();
        QCOMPARE(rig.tick(&Performer::playtick), QList<int>{rig.tuning.notefreq(u'g')});
    }
};

QTEST_APPLESS_MAIN(TestPerformer)
#include "tst_performer.moc"
