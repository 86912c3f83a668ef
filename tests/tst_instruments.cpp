#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <set>

#include "instruments/instrumentbank.h"
#include "instruments/soundfontsynth.h"
#include "support/audioanalysis.h"
#include "support/required.h"
#include "tone/tuning.h"

// SoundFont instruments through FluidSynth, on the small General MIDI font of Debian's
// timgm6mb-soundfont: exact pitches, clear errors for bad fonts, and the renderer's voices.
namespace {
constexpr int rate = 48000;
const QString smallfont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");

// The font with every sample's end set far past its data, as a hostile file would have it:
// the sample headers (the "shdr" chunk, 46 bytes each, the end at offset 24) are rewritten,
// the terminal record aside.
QByteArray withsamplespastthedata(QByteArray font) {
    const qsizetype at = font.indexOf("shdr");
    if (at < 0) return {};
    const auto size = qFromLittleEndian<quint32>(font.constData() + at + 4);
    const qsizetype records = qsizetype(size / 46);
    for (qsizetype r = 0; r + 1 < records; ++r)
        qToLittleEndian<quint32>(0x7ffffff0u, font.data() + at + 8 + r * 46 + 24);
    return font;
}

bool fontinstalled() { return QFileInfo::exists(smallfont); }

std::unique_ptr<SoundFontSynth> opensmallfont() {
    std::string error;
    auto synth = SoundFontSynth::open(smallfont.toStdString(), rate, error);
    if (!synth) qWarning("%s", error.c_str());
    return synth;
}

QString runrender(const QStringList& arguments, int* exitCode = nullptr) {
    QProcess render;
    render.start(QStringLiteral(ZIRPELRENDER), arguments);
    render.waitForFinished(60000);
    if (exitCode) *exitCode = render.exitStatus() == QProcess::NormalExit ? render.exitCode() : -1;
    return QString::fromUtf8(render.readAllStandardOutput() + render.readAllStandardError());
}
}  // namespace

class TestInstruments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ZIRPEL_REQUIRE(fontinstalled(), QStringLiteral("the timgm6mb-soundfont package (%1)").arg(smallfont));
        ZIRPEL_REQUIRE(opensmallfont() != nullptr, QStringLiteral("FluidSynth (libfluidsynth3)"));
    }

    // Every letter of every mode, plain and with Shift, sounds its frequency to within
    // 0.5 %, on a struck instrument and a held one.
    void everyletterinpitch_data() {
        QTest::addColumn<int>("program");
        QTest::newRow("piano") << 0;
        QTest::newRow("church organ") << 19;
    }
    void everyletterinpitch() {
        QFETCH(int, program);
        const auto synth = opensmallfont();
        QVERIFY(synth && synth->select(0, program));
        std::set<std::int32_t> freqs;
        for (const Mode mode :
             {Mode::Chromatic, Mode::WholeTone, Mode::Major, Mode::Minor, Mode::HarmonicMinor}) {
            Tuning tuning;
            tuning.applymode(mode);
            for (const std::int32_t f : letterfrequencies(tuning)) freqs.insert(f);
        }
        for (const std::int32_t freq : freqs) {
            const Capture note{rate, synth->note(freq)};
            const double heard = pitchnear(note, 30, 95, freq);
            QVERIFY2(std::fabs(heard / freq - 1) < 0.005,
                     qPrintable(QStringLiteral("%1 Hz sounds at %2 Hz").arg(freq).arg(heard, 0, 'f', 2)));
        }
    }

    // A note is held for 100 ms, then rings out in the instrument's release and ends; it
    // is about as loud as the sine.
    void noteshape() {
        const auto synth = opensmallfont();
        QVERIFY(synth && synth->select(0, 0));
        const std::vector<float> note = synth->note(220);
        QVERIFY(note.size() > std::size_t(rate / 10));
        QVERIFY(note.size() <= std::size_t(rate * (0.1 + SoundFontSynth::maxtailseconds)));
        float peak = 0;
        for (const float v : note) peak = std::max(peak, std::fabs(v));
        QVERIFY2(peak > 0.2f && peak < 1.0f, qPrintable(QString::number(peak)));
        QVERIFY(std::fabs(note.back()) < 1e-3f);
    }

    // A font that is missing, empty, cut short or not a font at all is refused with a reason
    // in words, and nothing crashes.
    void badfonts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QFile font(smallfont);
        QVERIFY(font.open(QIODevice::ReadOnly));
        const QByteArray whole = font.readAll();
        QTest::newRow("missing") << QByteArray() << QStringLiteral("does not exist");
        QTest::newRow("empty") << QByteArray("") << QStringLiteral("is not a SoundFont");
        QTest::newRow("cut short") << whole.left(whole.size() / 3) << QStringLiteral("is not a SoundFont");
        QTest::newRow("its header only") << whole.left(12) << QStringLiteral("is not a SoundFont");
        QTest::newRow("a text") << QByteArray("qwertz uiop\n") << QStringLiteral("is not a SoundFont");
        QTest::newRow("samples past the data")
            << withsamplespastthedata(whole) << QStringLiteral("sound nothing");
    }
    void badfonts() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("font.sf2"));
        if (!bytes.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        std::string error;
        QVERIFY(!SoundFontSynth::open(path.toStdString(), rate, error));
        QVERIFY2(QString::fromStdString(error).contains(expected), error.c_str());
    }

    // A real font cut at every fortieth of its length, and with runs of its bytes scrambled
    // at twenty places: each is refused with a reason or, where only sample data was hit,
    // loads and plays; nothing crashes.
    void damagedfontsnevercrash() {
        QFile font(smallfont);
        QVERIFY(font.open(QIODevice::ReadOnly));
        const QByteArray whole = font.readAll();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("damaged.sf2"));
        auto tryfont = [&](const QByteArray& bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            std::string error;
            const auto synth = SoundFontSynth::open(path.toStdString(), rate, error);
            if (!synth) {
                QVERIFY(!error.empty());
                return;
            }
            QVERIFY(!synth->presets().empty());
            if (synth->select(synth->presets().front().bank, synth->presets().front().program))
                synth->note(440);
        };
        for (int cut = 1; cut < 40; ++cut) tryfont(whole.left(whole.size() * cut / 40));
        std::uint32_t seed = 12345;
        for (int place = 0; place < 20; ++place) {
            QByteArray scrambled = whole;
            seed = seed * 1664525u + 1013904223u;
            // The first places fall in the font's headers and lists, the rest anywhere.
            const qsizetype at =
                place < 10 ? qsizetype(seed % 4096) : qsizetype(seed % std::uint32_t(whole.size() - 64));
            for (int k = 0; k < 64; ++k) {
                seed = seed * 1664525u + 1013904223u;
                scrambled[at + k] = char(seed >> 24);
            }
            tryfont(scrambled);
        }
    }

    // The filling thread hands out a bank at once and fills it, the wanted notes first; a
    // font that cannot be loaded is said through the listener and leaves the bank empty.
    void banksfillinthebackground() {
        InstrumentBanks banks(rate);
        std::vector<std::string> failures, loaded;
        std::mutex mutex;
        banks.setlisteners(
            [&](const std::string& font, const std::vector<Preset>& presets) {
                std::lock_guard lock(mutex);
                loaded.push_back(font + " " + std::to_string(presets.size()));
            },
            [&](const std::string&, const std::string& error) {
                std::lock_guard lock(mutex);
                failures.push_back(error);
            });
        Tuning tuning;
        const auto freqs = letterfrequencies(tuning);
        const auto bank = banks.choose(smallfont.toStdString(), {0, 0, {}}, freqs);
        banks.waitidle();
        for (const std::int32_t f : freqs) QVERIFY(bank->has(f));
        QCOMPARE(loaded.size(), std::size_t(1));
        QVERIFY(failures.empty());

        banks.want({1000});
        banks.waitidle();
        QVERIFY(bank->has(1000));

        const auto none = banks.choose(smallfont.toStdString(), {5, 99, {}}, freqs);
        banks.waitidle();
        QVERIFY(!none->has(freqs.front()));
        QCOMPARE(failures.size(), std::size_t(1));
        const auto missing = banks.choose("/nonexistent.sf2", {0, 0, {}}, freqs);
        banks.waitidle();
        QVERIFY(!missing->has(freqs.front()));
        QCOMPARE(failures.size(), std::size_t(2));
        QVERIFY2(QString::fromStdString(failures.back()).contains(QStringLiteral("does not exist")),
                 failures.back().c_str());
    }

    // zirpelrender --voice: a text rendered on an instrument (a marimba: its notes begin
    // sharply, so that their onsets can be read), read back note by note; the
    // voices listed; unknown names and bad fonts refused with exit 1.
    void renderwithavoice() {
        QTemporaryDir folder;
        const QString text = folder.filePath(QStringLiteral("tune.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a  k  m");
        file.close();
        const QString wav = folder.filePath(QStringLiteral("tune.wav"));
        const QString hostile = folder.filePath(QStringLiteral("hostile.sf2"));
        {
            QFile font(smallfont), copy(hostile);
            QVERIFY(font.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly));
            copy.write(withsamplespastthedata(font.readAll()));
        }
        int code = 0;
        const QString said = runrender({text, QStringLiteral("-o"), wav, QStringLiteral("--voice"),
                                        QStringLiteral("marimba"), QStringLiteral("--soundfont"), smallfont},
                                       &code);
        QVERIFY2(code == 0, qPrintable(said));
        const Capture out = readwav(wav);
        QCOMPARE(out.samplerate, rate);
        // a, k and m, 300 ms apart: each begins on its place, at its pitch.
        Tuning tuning;
        const struct {
            double startms;
            double freq;
        } expected[] = {{0, double(tuning.notefreq(u'a'))},
                        {300, double(tuning.notefreq(u'k'))},
                        {600, double(tuning.notefreq(u'm'))}};
        for (const auto& note : expected) {
            const double onset = onsetnear(out, note.startms + 5, 10);
            QVERIFY2(std::fabs(onset - note.startms) < 2,
                     qPrintable(QStringLiteral("%1 Hz begins at %2 ms").arg(note.freq).arg(onset)));
            const double heard = pitchnear(out, note.startms + 20, note.startms + 95, note.freq);
            QVERIFY2(std::fabs(heard / note.freq - 1) < 0.005,
                     qPrintable(QStringLiteral("%1 Hz sounds at %2").arg(note.freq).arg(heard)));
        }
        // The marimba rings on after the last note.
        QVERIFY(out.samples.size() > std::size_t(rate * 0.8));

        const QString list =
            runrender({QStringLiteral("--list-voices"), QStringLiteral("--soundfont"), smallfont}, &code);
        QCOMPARE(code, 0);
        QVERIFY2(list.startsWith(QStringLiteral("sine\nsquare\npiano")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("0:19     Church Organ")), qPrintable(list));

        const struct {
            QStringList arguments;
            QString said;
        } refused[] = {
            {{QStringLiteral("--voice"), QStringLiteral("kazoo"), QStringLiteral("--soundfont"), smallfont},
             QStringLiteral("unknown voice \"kazoo\"")},
            {{QStringLiteral("--voice"), QStringLiteral("3:100"), QStringLiteral("--soundfont"), smallfont},
             QStringLiteral("unknown voice \"3:100\"")},
            {{QStringLiteral("--voice"), QStringLiteral("vibraphone"), QStringLiteral("--soundfont"), text},
             QStringLiteral("is not a SoundFont")},
            {{QStringLiteral("--voice"), QStringLiteral("vibraphone"), QStringLiteral("--soundfont"),
              folder.filePath(QStringLiteral("none.sf2"))},
             QStringLiteral("does not exist")},
            {{QStringLiteral("--voice"), QStringLiteral("piano"), QStringLiteral("--soundfont"), hostile},
             QStringLiteral("sound nothing")},
        };
        for (const auto& each : refused) {
            const QString message =
                runrender(QStringList{text, QStringLiteral("-o"), wav} + each.arguments, &code);
            QVERIFY2(code == 1 && message.contains(each.said), qPrintable(message));
        }
    }
};

QTEST_GUILESS_MAIN(TestInstruments)
#include "tst_instruments.moc"
