#include <QtTest>
#include <algorithm>
#include <cmath>
#include <random>

#include "perform/tune.h"
#include "support/audioanalysis.h"
#include "tone/tuneplayer.h"

// The tune player rendered offline, as an output that writes over its queue would drive it:
// rendering ahead, going back and rendering again, and commands taking effect where asked.
using namespace std::chrono_literals;

namespace {
constexpr int rate = 48000;
constexpr int msframes = rate / 1000;

std::shared_ptr<const Tune> tuneof(Tune steps) { return std::make_shared<const Tune>(std::move(steps)); }

// A tune of different neighbouring pitches, each 100 ms, so that every onset shows.
std::shared_ptr<const Tune> scale(int notes, int from = 110) {
    Tune steps;
    for (int i = 0; i < notes; ++i) steps.push_back({from + 37 * i, 100ms});
    return tuneof(steps);
}

// Renders from the player's position into `out`, which holds samples from 0 on: what an
// output writes lands at its sample, over what was there.
void renderinto(TunePlayer& player, std::vector<float>& out, std::int64_t until) {
    const std::int64_t from = player.position();
    if (out.size() < std::size_t(until)) out.resize(std::size_t(until));
    player.render(out.data() + from, int(until - from));
}

Capture capture(const std::vector<float>& samples) { return {rate, samples}; }

float peak(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
    float p = 0;
    for (std::int64_t i = std::max<std::int64_t>(0, from); i < to; ++i)
        p = std::max(p, std::fabs(s[std::size_t(i)]));
    return p;
}
float largeststep(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
    float p = 0;
    for (std::int64_t i = std::max<std::int64_t>(1, from); i < to; ++i)
        p = std::max(p, std::fabs(s[std::size_t(i)] - s[std::size_t(i - 1)]));
    return p;
}
}  // namespace

class TestTunePlayer : public QObject {
    Q_OBJECT
private slots:
    // Going back and rendering again gives the same samples, however the render calls fall:
    // an output may write over its queue at any moment without changing what is heard.
    void renderingagainchangesnothing() {
        const auto tune = scale(12);
        TunePlayer straight(rate, 600);
        straight.start(tune, 1000);
        std::vector<float> expected;
        renderinto(straight, expected, 70000);

        std::mt19937 random(7);
        TunePlayer player(rate, 600);
        player.start(tune, 1000);
        std::vector<float> written;
        while (player.position() < 70000) {
            renderinto(player, written,
                       std::min<std::int64_t>(70000, player.position() + 1 + random() % 3000));
            if (random() % 3 == 0) {
                const std::int64_t back = random() % (player.position() - player.earliest() + 1);
                QVERIFY(player.rewind(player.position() - back));
            }
        }
        QCOMPARE(written.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(written[i] == expected[i], qPrintable(QStringLiteral("sample %1 differs").arg(i)));
    }

    void rewindreachesback() {
        TunePlayer player(rate, 300);
        player.start(scale(20), 0);
        std::vector<float> out;
        renderinto(player, out, 96000);
        // It keeps at least the reach asked for, and nothing before its earliest state.
        QVERIFY(player.earliest() <= 96000 - 300 * msframes);
        QVERIFY(!player.rewind(player.earliest() - 1));
        QVERIFY(!player.rewind(player.position() + 1));
        QVERIFY(player.rewind(player.earliest()));
    }

    // A tune starts at the sample asked for and keeps its steps' places; a second start while
    // it plays fades it out just before the new one begins.
    void startsexactlyandhandsover() {
        TunePlayer player(rate, 600);
        std::vector<float> out;
        player.start(tuneof({{110, 100ms}, {0, 50ms}, {220, 100ms}, {20, 100ms}, {330, 100ms}}), 480);
        renderinto(player, out, 5000);
        QCOMPARE(peak(out, 0, 480), 0.0f);
        QVERIFY(out[480 + 10] != 0.0f);
        renderinto(player, out, 48000);
        auto notes = notesof(capture(out));
        std::vector<HeardNote> sounding;
        for (const HeardNote& n : notes) {
            if (n.freqhz > 0) sounding.push_back(n);
        }
        QVERIFY2(sounding.size() == 3, qPrintable(describe(notes)));
        const double onsets[] = {10, 160, 360};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::fabs(sounding[i].startms - onsets[i]) < 1.0, qPrintable(describe(notes)));

        // Again, mid-note: the old tune fades out over the fade, the new one begins at 1000 ms.
        TunePlayer again(rate, 600);
        std::vector<float> both;
        again.start(scale(20), 0);
        renderinto(again, both, 60000);
        QVERIFY(again.rewind(40000));
        again.start(tuneof({{880, 100ms}}), 48000);
        renderinto(again, both, 60000);
        const std::int64_t fade = again.fadesamples();
        QCOMPARE(fade, std::int64_t(TunePlayer::fadems * msframes));
        QVERIFY(peak(both, 48000 - fade - 5 * msframes, 48000 - fade) > 0.45f);
        QVERIFY(peak(both, 48000 - msframes, 48000) < 0.2f * 0.5f);
        const auto after = notesof(capture(std::vector<float>(both.begin() + 48000, both.end())));
        QVERIFY2(!after.empty() && std::fabs(after[0].freqhz - 880) < 4, qPrintable(describe(after)));
    }

    // Stop! while a note sounds: what came before is untouched, then a fade of 5-10 ms to
    // silence, with no click: its last millisecond is far quieter than what came before, and
    // no step of it is larger than the tone's own.
    void stopfadesout_data() {
        QTest::addColumn<int>("stopat");
        QTest::newRow("inside a note") << 30000;
        QTest::newRow("just before a join of two pitches") << 4800 * 3 - 100;
        QTest::newRow("at the very start of a note") << 4800 * 4;
    }
    void stopfadesout() {
        QFETCH(int, stopat);
        const auto tune = scale(20);
        TunePlayer reference(rate, 600);
        reference.start(tune, 0);
        std::vector<float> expected;
        renderinto(reference, expected, 60000);

        TunePlayer player(rate, 600);
        player.start(tune, 0);
        std::vector<float> out;
        renderinto(player, out, 40000);
        QVERIFY(player.rewind(stopat));
        player.stop(stopat);
        renderinto(player, out, 60000);
        for (int i = 0; i < stopat; ++i) QCOMPARE(out[std::size_t(i)], expected[std::size_t(i)]);
        std::int64_t last = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i] != 0.0f) last = std::int64_t(i);
        }
        const double fadems = double(last + 1 - stopat) / msframes;
        QVERIFY2(fadems >= 5 && fadems <= 10, qPrintable(QString::number(fadems)));
        QVERIFY(peak(out, last + 1 - msframes, last + 1) <
                0.4f * peak(out, last + 1 - 21 * msframes, last + 1 - msframes));
        QVERIFY(largeststep(out, stopat, last + 2) <=
                largeststep(expected, stopat - 2400, stopat + 2400) + 1e-6f);
        QVERIFY(player.silent());
    }

    // With an instrument, whose notes ring on over the next ones, going back and rendering
    // again still gives the same samples, and Stop! fades the ringing out with the rest.
    void instrumentrendersagainandstops() {
        NoteBank bank(rate);
        Tune steps;
        for (int i = 0; i < 12; ++i) {
            const int freq = 110 + 37 * i;
            std::vector<float> note(std::size_t(rate) * 3 / 10);
            for (std::size_t k = 0; k < note.size(); ++k)
                note[k] = float(0.3 * std::sin(2 * M_PI * freq * double(k) / rate) *
                                std::exp(-double(k) / (0.1 * rate)));
            bank.add(freq, std::move(note));
            steps.push_back({freq, 100ms});
        }
        const auto tune = tuneof(steps);
        TunePlayer straight(rate, 600);
        straight.setvoice(Voice::Instrument, &bank);
        straight.start(tune, 1000);
        std::vector<float> expected;
        renderinto(straight, expected, 70000);
        QVERIFY(peak(expected, 60000, 70000) > 0.0f);  // the last note rings past the tune's end

        std::mt19937 random(11);
        TunePlayer player(rate, 600);
        player.setvoice(Voice::Instrument, &bank);
        player.start(tune, 1000);
        std::vector<float> written;
        while (player.position() < 70000) {
            renderinto(player, written,
                       std::min<std::int64_t>(70000, player.position() + 1 + random() % 3000));
            if (random() % 3 == 0)
                QVERIFY(player.rewind(player.position() -
                                      random() % (player.position() - player.earliest() + 1)));
        }
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(written[i] == expected[i], qPrintable(QStringLiteral("sample %1 differs").arg(i)));

        const std::int64_t stopat = 52000;  // in the last steps, with earlier notes ringing
        QVERIFY(player.rewind(stopat));
        player.stop(stopat);
        std::vector<float> stopped(written.begin(), written.begin() + stopat);
        renderinto(player, stopped, 70000);
        QCOMPARE(peak(stopped, stopat + player.fadesamples(), 70000), 0.0f);
        QVERIFY(player.silent());
    }

    // A new tuning takes effect at the first step that begins at or after the sample asked
    // for; the sounding step finishes in its old pitch, and nothing before changes.
    void retunefromthenextstep() {
        const Tune old{{110, 100ms}, {220, 100ms}, {330, 100ms}, {440, 100ms}};
        const Tune retuned{{117, 100ms}, {233, 100ms}, {349, 100ms}, {466, 100ms}};
        TunePlayer reference(rate, 600);
        reference.start(tuneof(old), 0);
        std::vector<float> expected;
        renderinto(reference, expected, 20000);

        TunePlayer player(rate, 600);
        player.start(tuneof(old), 0);
        std::vector<float> out;
        renderinto(player, out, 15000);
        QVERIFY(player.rewind(6000));  // inside the second note
        player.retune(tuneof(retuned), 6000);
        renderinto(player, out, 20000);
        for (int i = 0; i < 9600; ++i) QCOMPARE(out[std::size_t(i)], expected[std::size_t(i)]);
        const auto notes = notesof(capture(out));
        QVERIFY2(notes.size() == 4, qPrintable(describe(notes)));
        const double heard[] = {110, 220, 349, 466};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::fabs(notes[std::size_t(i)].freqhz - heard[i]) < 2, qPrintable(describe(notes)));
    }

    // A tempo change given while the tune plays, taken back into audio already rendered,
    // gives sample for sample what a tune made with that change from the start gives: the
    // round handed over keeps the lengths of the steps before the change.
    void tempochangeisexactfromitsstep() {
        Tune plain, faster;
        for (int i = 0; i < 8; ++i) {
            plain.push_back({110 + 37 * i, 100ms});
            faster.push_back({110 + 37 * i, i % 3 == 2 ? 33333us : 66667us});
        }
        Tune changed = plain;
        std::copy(faster.begin() + 3, faster.end(), changed.begin() + 3);
        TunePlayer reference(rate, 0);
        reference.start(tuneof(changed), 0);
        std::vector<float> expected;
        renderinto(reference, expected, 40000);

        TunePlayer player(rate, 600);
        player.start(tuneof(plain), 0);
        std::vector<float> out;
        renderinto(player, out, 12000);  // the third step sounds
        QVERIFY(player.rewind(5000));    // back into the second
        player.retune(tuneof(changed), 5000, tuneof(faster));
        renderinto(player, out, 40000);
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(out[i] == expected[i], qPrintable(QStringLiteral("sample %1 differs").arg(i)));
        // Three steps of 100 ms, then the faster ones (a change of pitch is found to within a
        // few milliseconds, its zero crossings being what tells it).
        const auto notes = notesof(capture(out));
        const double starts[] = {0, 100, 200, 300, 366.667, 433.333, 466.667, 533.333};
        QVERIFY2(notes.size() == 8, qPrintable(describe(notes)));
        for (std::size_t i = 0; i < 8; ++i)
            QVERIFY2(std::fabs(notes[i].startms - starts[i]) < 4, qPrintable(describe(notes)));
    }

    // A step's beat clicks at its very sample, whatever sounds, and only where one is marked;
    // the click is the same after going back and rendering again, and fades with Stop!.
    void clicksfallontheirbeats() {
        Tune steps{{20, 100ms}, {110, 100ms}, {0, 50ms}, {20, 100ms}};
        steps[0].beat = 0us;
        steps[1].beat = 30ms;
        steps[3].beat = 50ms;
        TunePlayer player(rate, 600);
        player.start(tuneof(steps), 480);
        std::vector<float> out;
        renderinto(player, out, 6000);
        QVERIFY(player.rewind(1000));  // inside the first click
        renderinto(player, out, 20000);
        const std::int64_t length = std::int64_t(TunePlayer::clickms * msframes);
        // The first click alone in a rest, then the one over the note, then one after the
        // silent step.
        for (std::int64_t k = 0; k < 480 + 4800; ++k) {
            const float want = k < 480 || k >= 480 + length ? 0.0f : TunePlayer::clicksample(k - 480, rate);
            QVERIFY2(out[std::size_t(k)] == want, qPrintable(QStringLiteral("sample %1").arg(k)));
        }
        QVERIFY(peak(out, 480 + 4800 + 1440 - 48, 480 + 4800 + 1440) < 0.55f);
        QVERIFY(peak(out, 480 + 4800 + 1440, 480 + 4800 + 1440 + 96) > 0.6f);  // the note and the click
        const std::int64_t third = 480 + 4800 + 4800 + 2400 + 2400;
        QCOMPARE(peak(out, third - 480, third), 0.0f);
        for (std::int64_t k = third; k < third + length; ++k)
            QCOMPARE(out[std::size_t(k)], TunePlayer::clicksample(k - third, rate));
        QVERIFY(player.silent());

        // A click cut by Stop! fades with the rest.
        TunePlayer stopped(rate, 600);
        stopped.start(tuneof(steps), 0);
        std::vector<float> cut;
        renderinto(stopped, cut, 240);
        stopped.stop(240);
        renderinto(stopped, cut, 4800);
        QCOMPARE(peak(cut, 240 + stopped.fadesamples(), 4800), 0.0f);
        QVERIFY(largeststep(cut, 240, 240 + stopped.fadesamples()) < 0.1f);
    }

    // Looping with the metronome's clicks, a tempo change from a step of the first round is
    // the tune written out: that round changed from the step, then rounds at the new tempo.
    void loopedclicksandtempochangeastheywritten() {
        const std::u16string text = u"qwer tyui. op";
        const Tune plain = tunesteps(text, tuningof(Mode::Chromatic), 100, true);
        const Tune faster = tunesteps(text, tuningof(Mode::Chromatic), 160, true);
        Tune written = plain;
        std::copy(faster.begin() + 8, faster.end(), written.begin() + 8);
        for (int round = 0; round < 2; ++round) written.insert(written.end(), faster.begin(), faster.end());
        TunePlayer reference(rate, 0);
        reference.start(tuneof(written), 0);
        std::vector<float> expected;
        renderinto(reference, expected, 120000);

        TunePlayer player(rate, 600);
        player.setloop(true);
        player.start(tuneof(plain), 0);
        std::vector<float> out;
        renderinto(player, out, 36000);
        QVERIFY(player.rewind(33000));  // the eighth step sounds
        Tune round = plain;
        std::copy(faster.begin() + 8, faster.end(), round.begin() + 8);
        player.retune(tuneof(round), 33000, tuneof(faster));
        renderinto(player, out, 120000);
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(out[i] == expected[i], qPrintable(QStringLiteral("sample %1 differs").arg(i)));
    }

    // Looping, the first step of each round follows the last step of the one before as any
    // step follows another: three rounds are the tune written out three times, to the sample.
    // A retune's later rounds take over with the next round, and the
    // loop switched off lets the round playing end.
    void loopjoinsasastep() {
        const Tune round{{110, 100ms}, {0, 50ms}, {220, 100ms}, {20, 100ms}, {330, 100ms}};
        Tune thrice;
        for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), round.begin(), round.end());
        TunePlayer reference(rate, 0);
        reference.start(tuneof(thrice), 480);
        std::vector<float> expected;
        renderinto(reference, expected, 480 + 3 * 21600 + 4800);

        TunePlayer player(rate, 600);
        player.setloop(true);
        player.start(tuneof(round), 480);
        std::vector<float> out;
        renderinto(player, out, 480 + 2 * 21600 + 1000);
        QVERIFY(!player.silent());
        player.setloop(false);  // during the third round
        renderinto(player, out, std::int64_t(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(out[i] == expected[i], qPrintable(QStringLiteral("sample %1 differs").arg(i)));
        QVERIFY(player.silent());
        // A tune that has ended stays over when Loop is switched on after it.
        player.setloop(true);
        std::vector<float> after;
        renderinto(player, after, player.position() + 48000);
        QCOMPARE(peak(after, std::int64_t(expected.size()), std::int64_t(after.size())), 0.0f);
        QVERIFY(player.silent());

        Tune slower = round;
        for (ToneStep& step : slower) step.duration *= 2;
        TunePlayer again(rate, 600);
        again.setloop(true);
        again.start(tuneof(round), 0);
        std::vector<float> both;
        renderinto(again, both, 10000);
        again.retune(tuneof(round), 10000, tuneof(slower));
        renderinto(again, both, 21600 + 2 * 21600);
        auto notes = notesof(capture(both));
        std::erase_if(notes, [](const HeardNote& note) { return note.freqhz == 0; });
        QVERIFY2(notes.size() == 6, qPrintable(describe(notes)));
        // The second round begins where the first ends and plays at half the pace.
        const double starts[] = {0, 150, 350, 450, 750, 1150};
        for (std::size_t i = 0; i < 6; ++i)
            QVERIFY2(std::fabs(notes[i].startms - starts[i]) < 1, qPrintable(describe(notes)));
    }
};

QTEST_APPLESS_MAIN(TestTunePlayer)
#include "tst_tuneplayer.moc"
