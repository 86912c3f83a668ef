#include <QtTest>
#include <cmath>
#include <set>

#include "support/audioanalysis.h"
#include "tone/tonesynth.h"
#include "tone/tuning.h"

// The synthesiser rendered offline: pitches, timeline, joins and ramps, measured on the output.
namespace {
constexpr int rate = 48000;

class ListSource : public SynthToneSource {
public:
    std::vector<SynthTone> tones;
    std::size_t next = 0;
    const SynthTone* peek() override { return next < tones.size() ? &tones[next] : nullptr; }
    void pop() override { ++next; }
};

SynthTone chained(int freq, int ms = 100) { return {freq, std::int64_t(ms) * rate / 1000, 0, true}; }
SynthTone at(int freq, int startms, int ms = 100) {
    return {freq, std::int64_t(ms) * rate / 1000, std::int64_t(startms) * rate / 1000, false};
}

Capture render(ListSource& source, int totalms, bool holdopen = false, int block = 512,
               Voice voice = Voice::Sine, const NoteBank* bank = nullptr) {
    ToneSynth synth(rate);
    synth.setvoice(voice, bank);
    Capture capture;
    capture.samplerate = rate;
    capture.samples.resize(std::size_t(totalms) * rate / 1000);
    for (std::size_t done = 0; done < capture.samples.size(); done += block) {
        const int count = int(std::min<std::size_t>(block, capture.samples.size() - done));
        synth.render(capture.samples.data() + done, count, source, holdopen);
    }
    return capture;
}

// An instrument's note as a bank holds it: a decaying tone that rings on well past its 100 ms.
std::vector<float> ringingnote(double freq, int ms) {
    std::vector<float> samples(std::size_t(ms) * rate / 1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            float(0.3 * std::sin(2 * M_PI * freq * double(i) / rate) * std::exp(-double(i) / (0.1 * rate)));
    return samples;
}

double rms(const Capture& c, double fromms, double toms) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = std::size_t(fromms * rate / 1000); i < std::size_t(toms * rate / 1000); ++i, ++n) {
        sum += c.samples[i] * c.samples[i];
    }
    return n ? std::sqrt(sum / n) : 0.0;
}
}  // namespace

class TestToneSynth : public QObject {
    Q_OBJECT
private slots:
    void runofnotes() {
        // 110, 117, 123, a rest, 440, each 100 ms, the first at 10 ms.
        ListSource source;
        source.tones = {at(110, 10), chained(117), chained(123), chained(20), chained(440)};
        const Capture capture = render(source, 700);
        const auto notes = notesof(capture);
        QVERIFY2(notes.size() == 5, qPrintable(describe(notes)));
        const double expected[5][3] = {
            {10, 110, 110}, {110, 210, 117}, {210, 310, 123}, {310, 410, 0}, {410, 510, 440}};
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(std::fabs(notes[i].startms - expected[i][0]) < 3.0, qPrintable(describe(notes)));
            QVERIFY2(std::fabs(notes[i].endms - expected[i][1]) < 4.0, qPrintable(describe(notes)));
            if (expected[i][2] > 0) {
                QVERIFY2(std::fabs(notes[i].freqhz - expected[i][2]) < expected[i][2] * 0.002,
                         qPrintable(describe(notes)));
            } else {
                QCOMPARE(notes[i].freqhz, 0.0);
            }
        }
        QVERIFY2(worstclickdb(capture) < -6.0, qPrintable(QString::number(worstclickdb(capture))));
    }

    void restissilentforitsfulllength() {
        ListSource source;
        source.tones = {at(440, 0), chained(20), chained(440)};
        const Capture capture = render(source, 400);
        QVERIFY(rms(capture, 104, 199) < 1e-6);  // after the 3 ms release
        QVERIFY(rms(capture, 10, 95) > 0.3);     // 0.5 amplitude sine: 0.354
        QVERIFY(rms(capture, 205, 295) > 0.3);
        QVERIFY(rms(capture, 304, 399) < 1e-6);  // a lone note ends with its timeline
    }

    void extremesjoinwithoutclicks_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("lowest to highest") << 110 << 2101;
        QTest::newRow("highest to lowest") << 2101 << 110;
        QTest::newRow("a semitone") << 466 << 494;
        QTest::newRow("same pitch twice") << 440 << 440;
    }
    void extremesjoinwithoutclicks() {
        QFETCH(int, from);
        QFETCH(int, to);
        ListSource source;
        source.tones = {at(from, 5), chained(to)};
        const Capture capture = render(source, 260);
        QVERIFY2(worstclickdb(capture) < -6.0, qPrintable(QString::number(worstclickdb(capture))));
        // No dip in level where the pitches meet.
        QVERIFY(rms(capture, 100, 110) > 0.3);
        const auto notes = notesof(capture);
        QVERIFY2(notes.size() == (from == to ? 1u : 2u), qPrintable(describe(notes)));
        QVERIFY(std::fabs(notes.back().endms - 205) < 4.0);
    }

    void chordjoinskeeptheirlevelatanyphase() {
        // A held two-key chord alternates its pitches, chained. Where in their periods the joins
        // fall depends on how the chord began; at none may the level dip. (The envelope of a
        // change of pitch wavers by up to a quarter; a release goes to silence.)
        constexpr std::int64_t period = rate / 110;
        for (std::int64_t shift = 0; shift < period; shift += period / 8) {
            ListSource source;
            source.tones = {{185, rate / 10 + shift, 0, false}};
            for (int i = 0; i < 4; ++i) source.tones.push_back(chained(i % 2 ? 185 : 110));
            const std::vector<double> levels = envelopems(render(source, 520));
            const double lowest = *std::min_element(levels.begin() + 10, levels.begin() + 500);
            QVERIFY2(lowest > 0.7 * ToneSynth::amplitude,
                     qPrintable(QStringLiteral("shift %1: %2").arg(shift).arg(lowest)));
        }
        // The measure does see a join that the audio did not wait for.
        ListSource source;
        source.tones = {at(110, 0), at(185, 104)};
        const std::vector<double> levels = envelopems(render(source, 250));
        QVERIFY(*std::min_element(levels.begin() + 50, levels.begin() + 150) < 0.3 * ToneSynth::amplitude);
    }

    void lateneighbourissustainedonlywhileheldopen() {
        // The next chained tone arrives 8 ms after the first ended.
        for (const bool holdopen : {true, false}) {
            ListSource source;
            source.tones = {at(440, 0)};
            ToneSynth synth(rate);
            Capture capture;
            capture.samplerate = rate;
            capture.samples.resize(rate / 2);
            const std::size_t arrival = std::size_t(108) * rate / 1000;
            synth.render(capture.samples.data(), int(arrival), source, holdopen);
            source.tones.push_back(chained(440));
            synth.render(capture.samples.data() + arrival, int(capture.samples.size() - arrival), source,
                         false);
            const auto notes = notesof(capture);
            if (holdopen) {
                // One unbroken note, stretched by the wait.
                QVERIFY2(notes.size() == 1, qPrintable(describe(notes)));
                QVERIFY2(std::fabs(notes[0].endms - 208) < 4.0, qPrintable(describe(notes)));
            } else {
                // Released at its end; the latecomer starts afresh.
                QVERIFY2(notes.size() == 3, qPrintable(describe(notes)));
                QVERIFY(std::fabs(notes[0].endms - 100) < 4.0);
            }
            QVERIFY(worstclickdb(capture) < -6.0);
        }
    }

    void sustainislimited() {
        ListSource source;
        source.tones = {at(440, 0)};
        const Capture capture = render(source, 300, true);
        const auto notes = notesof(capture);
        QCOMPARE(notes.size(), std::size_t(1));
        QVERIFY(notes[0].endms <= 100 + ToneSynth::maxsustainms + ToneSynth::rampms + 1);
    }

    void unchainedtonewaitsforitsplace() {
        ListSource source;
        source.tones = {at(330, 50), at(330, 250)};
        const Capture capture = render(source, 400);
        const auto notes = notesof(capture);
        QVERIFY2(notes.size() == 3, qPrintable(describe(notes)));
        QVERIFY(std::fabs(notes[0].startms - 50) < 1.5);
        QVERIFY(std::fabs(notes[2].startms - 250) < 1.5);
    }

    void longrundoesnotdrift() {
        // 200 chained notes: the last ends exactly 20 s after the first began.
        ListSource source;
        source.tones.push_back(at(110, 0));
        for (int i = 1; i < 200; ++i) source.tones.push_back(chained(i % 2 ? 220 : 110));
        const Capture capture = render(source, 20100, false, 480);
        const auto notes = notesof(capture);
        QCOMPARE(notes.size(), std::size_t(200));
        QVERIFY(std::fabs(notes.back().endms - 20000) < 4.0);
        QVERIFY(std::fabs(notes[100].startms - 10000) < 4.0);
    }

    // The square voice: every spectral peak above -60 dB of the strongest is a harmonic of
    // the note (nothing folded back from above half the sample rate), for every letter of
    // every mode, plain and shifted.
    // An instrument's notes begin on their tone's sample exactly, ring on over what follows
    // (mixed, not cut), and a note the bank does not have yet still sounds, as a sine.
    void instrumentnotesplayfromthebank() {
        NoteBank bank(rate);
        const std::vector<float> a = ringingnote(440, 150), b = ringingnote(220, 150);
        bank.add(440, a);
        bank.add(220, b);
        ListSource source;
        source.tones = {at(440, 10), chained(220), chained(330), chained(20)};
        // An odd block size: notes begin and end inside blocks.
        const Capture out = render(source, 600, false, 333, Voice::Instrument, &bank);
        const std::size_t first = 480, second = 480 + 4800;
        for (std::size_t i = 0; i < first; ++i) QCOMPARE(out.samples[i], 0.0f);
        for (std::size_t i = first; i < second; ++i) QCOMPARE(out.samples[i], a[i - first]);
        for (std::size_t i = second; i < first + a.size(); ++i)
            QCOMPARE(out.samples[i], a[i - first] + b[i - second]);
        // 330 Hz is not in the bank: a sine of it from 210 ms, under the 220's ring until 260.
        QCOMPARE(std::lround(pitchnear(out, 265, 305, 330)), 330L);
        QVERIFY(rms(out, 330, 600) == 0.0);
        // A bank of another rate is not used: the notes sound as sines.
        NoteBank otherrate(44100);
        otherrate.add(440, a);
        ListSource again;
        again.tones = {at(440, 10)};
        const Capture sine = render(again, 200, false, 512, Voice::Instrument, &otherrate);
        QVERIFY(std::fabs(rms(sine, 20, 100) - ToneSynth::amplitude / std::sqrt(2.0)) < 0.01);
    }

    void squareholdsonlyharmonics() {
        std::set<int> frequencies;
        for (Mode mode : {Mode::Chromatic, Mode::WholeTone, Mode::Major, Mode::Minor, Mode::HarmonicMinor}) {
            Tuning tuning;
            tuning.applymode(mode);
            for (char letter : degreeorder) {
                tuning.resetbase();
                frequencies.insert(tuning.notefreq(letter));
                tuning.raisebase();
                frequencies.insert(tuning.notefreq(letter));
            }
        }
        constexpr std::size_t size = 32768;
        const double binhz = double(rate) / size;
        QStringList wrong;
        for (int freq : frequencies) {
            ListSource source;
            source.tones = {at(freq, 0, 900)};
            const Capture c = render(source, 900, false, 512, Voice::Square);
            const std::vector<double> db = spectrumdb(c, 100, size);
            for (std::size_t k = 2; k + 2 < db.size(); ++k) {
                const bool peak = db[k] > -60 && db[k] >= db[k - 1] && db[k] >= db[k + 1];
                if (!peak) continue;
                const double harmonic = k * binhz / freq;
                // A peak's true place is within a bin or two of where it shows.
                if (std::fabs(harmonic - std::round(harmonic)) * freq > 3 * binhz || std::round(harmonic) < 1)
                    wrong << QStringLiteral("%1 Hz: a peak of %2 dB at %3 Hz")
                                 .arg(freq)
                                 .arg(db[k], 0, 'f', 1)
                                 .arg(k * binhz, 0, 'f', 1);
            }
            // And it is a square's: the third harmonic a third of the fundamental (-9.5 dB).
            const std::size_t third = std::size_t(std::lround(3.0 * freq / binhz));
            if (3 * freq < 20000 &&
                std::fabs(*std::max_element(db.begin() + long(third) - 3, db.begin() + long(third) + 4) +
                          9.54) > 1.0)
                wrong << QStringLiteral("%1 Hz: no third harmonic at -9.5 dB").arg(freq);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(u'\n')));
        QVERIFY2(frequencies.size() > 50, qPrintable(QString::number(frequencies.size())));
    }

    // Like the sine, the square starts and ends through its ramps: nothing jumps out of
    // silence, nothing drops into it, and a pitch change crossfades.
    void squareisclickfree() {
        ListSource source;
        source.tones = {at(110, 10, 200), chained(1319, 100)};
        const Capture c = render(source, 400, false, 512, Voice::Square);
        const double loud = rms(c, 100, 200);
        QVERIFY(loud > 0.2);
        // The first and last half millisecond of sound are far below full level.
        QVERIFY(rms(c, 10, 10.5) < 0.05 * loud);
        const double end = 310 + ToneSynth::rampms;
        QVERIFY(rms(c, end - 0.5, end) < 0.05 * loud);
        QVERIFY(rms(c, end + 1, 400) == 0.0);
        // No sample-to-sample step at the pitch change larger than the steady square's own.
        auto largeststep = [&](double fromms, double toms) {
            double step = 0;
            for (std::size_t i = std::size_t(fromms * rate / 1000); i < std::size_t(toms * rate / 1000); ++i)
                step = std::max(step, double(std::fabs(c.samples[i + 1] - c.samples[i])));
            return step;
        };
        QVERIFY(largeststep(205, 215) <= 1.05 * std::max(largeststep(100, 200), largeststep(230, 300)));
    }
};

QTEST_APPLESS_MAIN(TestToneSynth)
#include "tst_tonesynth.moc"
