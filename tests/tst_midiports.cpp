#include <QtTest>
#include <algorithm>

#include "midi/jackmidi.h"
#include "midi/miditoneservice.h"
#include "sound/devicetoneservice.h"
#include "support/fakes.h"
#include "support/jackmidiclient.h"
#include "support/required.h"
#include "support/soundcapture.h"

// The program's MIDI ports on the test JACK server (dummy driver), with a client of the
// test's own at the other end: every note sounded goes out at the moment it is heard and
// ends, nothing hangs, and notes that come in reach the window's handler.
using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;
using Event = JackMidiClient::Event;
using Bytes = std::vector<std::uint8_t>;

using namespace midievents;

bool waitfor(const std::function<bool()>& done, int timeoutms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutms) return false;
        QTest::qWait(5);
    }
    return true;
}
}  // namespace

class TestMidiPorts : public QObject {
    Q_OBJECT
    FakeTones inner_;
    std::unique_ptr<MidiToneService> tones_;
    JackMidiClient client_;

    // The program's output, connected to the test client.
    void openoutput(int channel = 1) {
        std::string error;
        QVERIFY2(tones_->openoutput(client_.inputname().toStdString(), error), error.c_str());
        tones_->setchannel(channel);
    }

private slots:
    void initTestCase() {
        ZIRPEL_REQUIRE(SoundCapture::available(),
                       QStringLiteral("the test sound server (run through scripts/with-test-services.sh)"));
        ZIRPEL_REQUIRE(JackMidiClient::serverup(),
                       QStringLiteral("the test JACK server (run through scripts/with-test-services.sh)"));
        QVERIFY(client_.open(QStringLiteral("zirpeltest")));
    }
    void init() {
        inner_ = FakeTones();
        tones_ = std::make_unique<MidiToneService>(inner_);
        client_.clearreceived();
    }
    void cleanup() { tones_.reset(); }

    void destinationsareotherprograms() {
        std::string error;
        const auto names = midiports::destinations(error);
        QVERIFY2(error.empty(), error.c_str());
        QVERIFY(std::find(names.begin(), names.end(), client_.inputname().toStdString()) != names.end());
        openoutput();
        // The program's own ports are never offered: its output into its own input would echo.
        for (const std::string& name : midiports::destinations(error))
            QVERIFY(name.rfind("zirpeleditor", 0) != 0);
    }

    void beepsgooutasnotes() {
        // The device's own timeline: a call just as the last tone ends joins it.
        DeviceToneService device;
        MidiToneService tones(device, device);
        std::string error;
        QVERIFY2(tones.openoutput(client_.inputname().toStdString(), error), error.c_str());
        tones.setchannel(3);
        // Listened to, as a user's sound card is: the sink runs with the stream's latency.
        SoundCapture recorder;
        QVERIFY(recorder.start());
        tones.Beep(20, 50);  // opens the stream, sends nothing
        QTest::qWait(100);   // the next tone begins afresh, not joined to the rest
        const std::uint64_t ticket = device.nextbeepticket();
        const Clock::time_point start = Clock::now();
        tones.Beep(110, 100);
        tones.Beep(117, 100);  // joined: Shift's q
        QVERIFY(waitfor([&] { return ofkind(client_.received(), 0x80).size() >= 2; }, 2000));
        const auto events = client_.received();
        const auto ons = ofkind(events, 0x90), offs = ofkind(events, 0x80);
        QCOMPARE(ons.size(), std::size_t(2));
        QCOMPARE(ons[0].bytes, (Bytes{0x92, 45, 100}));  // channel 3
        QCOMPARE(ons[1].bytes, (Bytes{0x92, 46, 100}));
        QCOMPARE(offs[0].bytes, (Bytes{0x82, 45, 0}));
        // Heard when the tone is: its start and the live stream's delay; 100 ms each, joined.
        // One period of the test server is 2.7 ms.
        // Sent when the device hears it (here the rest's place 100 ms before decides it); the
        // test client sees it within a period (1.3 ms) and a wake-up of its thread.
        const std::optional<Clock::duration> lag = device.beeplag(ticket);
        QVERIFY(lag.has_value());
        const double lagms = std::chrono::duration<double, std::milli>(*lag).count();
        QVERIFY2(std::abs(msbetween(start, ons[0].at) - lagms - 1.0) <= 2.0,
                 qPrintable(QStringLiteral("%1 ms after the call, heard %2 ms after")
                                .arg(msbetween(start, ons[0].at))
                                .arg(lagms)));
        QVERIFY(std::abs(msbetween(ons[0].at, ons[1].at) - 100.0) <= 3.0);
        QVERIFY(std::abs(msbetween(ons[0].at, offs[0].at) - 100.0) <= 3.0);
        QVERIFY(msbetween(offs[0].at, ons[1].at) >= 0.0);  // the first ends before the second begins
        QCOMPARE(unended(events), QString());
    }

    // An instrument voice names its program on the output's channel: when the output opens
    // and when the voice is chosen (a bank other than 0 selected first); Sine names none.
    void instrumentsnametheirprogram() {
        tones_->setchannel(2);
        tones_->setvoice(Voice::Instrument, std::make_shared<NoteBank>(48000, Preset{0, 19, "Church Organ"}));
        std::string error;
        QVERIFY2(tones_->openoutput(client_.inputname().toStdString(), error), error.c_str());
        tones_->setvoice(Voice::Instrument, std::make_shared<NoteBank>(48000, Preset{8, 4, "Detuned EP"}));
        tones_->setvoice(Voice::Sine);
        QVERIFY(waitfor([&] { return client_.received().size() >= 4; }, 2000));
        QTest::qWait(50);
        std::vector<Bytes> got;
        for (const auto& event : client_.received()) got.push_back(event.bytes);
        QCOMPARE(got, (std::vector<Bytes>{{0xC1, 19}, {0xB1, 0x00, 0}, {0xB1, 0x20, 8}, {0xC1, 4}}));
        QCOMPARE(inner_.voice, Voice::Sine);
    }

    void midionlysilencestheprogram() {
        openoutput();
        tones_->setmidionly(true);
        tones_->Beep(110, 100);
        auto tune = std::make_shared<Tune>(Tune{{110, 100ms}, {20, 100ms}, {123, 100ms}});
        tones_->playtune(tune);
        // The timeline stays: the tones are rests of the same lengths.
        QCOMPARE(inner_.freqs(), std::vector<int>{20});
        QCOMPARE(*inner_.tune, (Tune{{20, 100ms}, {20, 100ms}, {20, 100ms}}));
        QVERIFY(waitfor([&] { return ofkind(client_.received(), 0x80).size() >= 2; }, 2000));
        QVERIFY(waitfor([&] { return ofkind(client_.received(), 0x80).size() >= 3; }, 2000));
        const auto ons = ofkind(client_.received(), 0x90);
        QCOMPARE(ons.size(), std::size_t(3));
        QCOMPARE(int(ons[2].bytes[1]), 47);  // 123 Hz
    }

    void tunegoesoutonitstimeline() {
        openoutput();
        auto tune = std::make_shared<Tune>(
            Tune{{110, 100ms}, {110, 100ms}, {20, 100ms}, {131, 100ms}, {0, 50ms}, {147, 100ms}});
        const Clock::time_point first = tones_->playtune(tune);
        QVERIFY(waitfor([&] { return ofkind(client_.received(), 0x80).size() >= 4; }, 3000));
        const auto events = client_.received();
        const auto ons = ofkind(events, 0x90);
        QCOMPARE(ons.size(), std::size_t(4));
        const double expectedms[] = {0, 100, 300, 450};
        const int notes[] = {45, 45, 48, 50};
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(int(ons[i].bytes[1]), notes[i]);
            const double at = msbetween(first, ons[i].at);
            // Within a period of the test server (1.3 ms) and the wake-ups of both ends.
            QVERIFY2(std::abs(at - expectedms[i]) <= 3.5,
                     qPrintable(QStringLiteral("note %1 at %2 ms").arg(i).arg(at)));
        }
        QCOMPARE(unended(events), QString());
    }

    // Looping, the notes go round; a tempo change from the third step of this round plays
    // there, and its later rounds at the new tempo, as the sound's does.
    void loopsandtempochangesfromtheirstep() {
        openoutput();
        tones_->setloop(true);
        QVERIFY(inner_.loop);
        const auto plain = std::make_shared<Tune>(Tune{{110, 100ms}, {123, 100ms}, {131, 100ms}});
        const Clock::time_point first = tones_->playtune(plain);
        tones_->retune(std::make_shared<Tune>(Tune{{110, 100ms}, {123, 100ms}, {131, 50ms}}),
                       std::make_shared<Tune>(Tune{{110, 50ms}, {123, 50ms}, {131, 50ms}}));
        QCOMPARE(inner_.rounds->size(), std::size_t(3));
        QVERIFY(waitfor([&] { return ofkind(client_.received(), 0x90).size() >= 6; }, 3000));
        tones_->stoptune();
        tones_->setloop(false);
        const auto ons = ofkind(client_.received(), 0x90);
        // 100, 100, then 50 ms steps from the third on, round after round.
        const double expectedms[] = {0, 100, 200, 250, 300, 350};
        const int notes[] = {45, 47, 48, 45, 47, 48};
        for (std::size_t i = 0; i < 6; ++i) {
            QCOMPARE(int(ons[i].bytes[1]), notes[i]);
            const double at = msbetween(first, ons[i].at);
            QVERIFY2(std::abs(at - expectedms[i]) <= 3.5,
                     qPrintable(QStringLiteral("note %1 at %2 ms").arg(i).arg(at)));
        }
        QTest::qWait(100);
        QCOMPARE(unended(client_.received()), QString());
    }

    void stopandcloseendeverynote() {
        openoutput();
        tones_->playtune(std::make_shared<Tune>(Tune(50, ToneStep{110, 100ms})));
        QTest::qWait(250);
        tones_->stoptune();
        QTest::qWait(150);
        auto events = client_.received();
        QCOMPARE(unended(events), QString());
        const std::size_t ons = ofkind(events, 0x90).size();
        QVERIFY(ons >= 2 && ons <= 4);
        QTest::qWait(200);
        QCOMPARE(ofkind(client_.received(), 0x90).size(), ons);  // nothing after Stop!

        // A key's note still sounding when the port closes (Exit) is ended, with All Notes Off.
        client_.clearreceived();
        std::thread beep([&] { tones_->Beep(110, 300); });
        QTest::qWait(100);
        tones_->closeoutput();
        beep.join();
        QVERIFY(waitfor([&] { return ofkind(client_.received(), 0xB0).size() >= 1; }, 1000));
        events = client_.received();
        QCOMPARE(unended(events), QString());
        QCOMPARE(ofkind(events, 0xB0).back().bytes, (Bytes{0xB0, 123, 0}));
    }

    void adestinationthatquitsleavesthetuneplaying() {
        JackMidiClient other;
        QVERIFY(other.open(QStringLiteral("zirpeltest-other")));
        std::string error;
        QVERIFY(tones_->openoutput(other.inputname().toStdString(), error));
        const auto first = tones_->playtune(std::make_shared<Tune>(Tune(10, ToneStep{110, 100ms})));
        QTest::qWait(300);
        other.close();  // the other program quits mid-tune
        QTest::qWait(400);
        QVERIFY(msbetween(first, Clock::now()) > 600);
        tones_->Beep(110, 50);  // still a working service
        QCOMPARE(inner_.freqs(), std::vector<int>{110});
        tones_->closeoutput();
        // A destination that is not there is said by name.
        QVERIFY(!tones_->openoutput("zirpeltest-other:in", error));
        QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("zirpeltest-other:in")),
                 error.c_str());
    }

    void notescomeintothehandler() {
        std::vector<std::pair<int, bool>> heard;
        JackMidi midi(*tones_);
        std::string error;
        QVERIFY2(midi.openinput(
                     client_.outputname().toStdString(),
                     [&](int note, bool on) { heard.emplace_back(note, on); }, error),
                 error.c_str());
        client_.send({0x90, 45, 100});
        QVERIFY(waitfor([&] { return !heard.empty(); }, 2000));
        client_.send({0x80, 45, 0});
        // Running status and system exclusive, as a keyboard may send them.
        client_.send({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
        client_.send({0x90, 47, 90});
        client_.send({48, 90});
        QVERIFY(waitfor([&] { return heard.size() >= 4; }, 2000));
        QCOMPARE(heard[0], std::make_pair(45, true));
        QCOMPARE(heard[1], std::make_pair(45, false));
        QVERIFY(std::find(heard.begin(), heard.end(), std::make_pair(48, true)) != heard.end());
        // Notes still held when the input closes are let go.
        midi.closeinput();
        QCOMPARE(heard.back().second, false);
        QVERIFY(std::count(heard.begin(), heard.end(), std::make_pair(47, false)) == 1);
    }

    void afloodofnotesismerged() {
        int calls = 0;
        std::array<int, 128> balance{};
        JackMidi midi(*tones_);
        std::string error;
        QVERIFY(midi.openinput(
            client_.outputname().toStdString(),
            [&](int note, bool on) {
                ++calls;
                balance[std::size_t(note)] += on ? 1 : -1;
                // The UI thread is busy sounding a tone meanwhile.
                if (on) QThread::msleep(100);
            },
            error));
        // A thousand notes a second for a second, each let go.
        for (int i = 0; i < 1000; ++i) {
            client_.send({0x90, std::uint8_t(40 + i % 30), 100});
            client_.send({0x80, std::uint8_t(40 + i % 30), 0});
            if (i % 3 == 0) QThread::msleep(3);
        }
        QTest::qWait(2500);
        // Far fewer than a thousand reach the busy window, and none is left held.
        QVERIFY2(calls < 200, qPrintable(QString::number(calls)));
        QVERIFY(calls >= 2);
        for (int b : balance) QCOMPARE(b, 0);
    }

    void noserverisaclearmessage() {
        const QByteArray server = qgetenv("JACK_DEFAULT_SERVER");
        qputenv("JACK_DEFAULT_SERVER", "zirpel-no-such-server");
        std::string error;
        const bool opened = tones_->openoutput("", error);
        const auto names = midiports::sources(error);
        qputenv("JACK_DEFAULT_SERVER", server);
        QVERIFY(!opened);
        QVERIFY(names.empty());
        QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("No JACK server is running")),
                 error.c_str());
        tones_->Beep(110, 20);  // the tones still sound
        QCOMPARE(inner_.freqs(), std::vector<int>{110});
    }
};

QTEST_MAIN(TestMidiPorts)
#include "tst_midiports.moc"
