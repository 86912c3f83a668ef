#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

// A MIDI client of the test's own on the JACK server: what the program sends comes in on its
// input, with the time at which JACK delivered it, and what the test sends goes out on its
// output in the next period. Its process callback never waits for the test's thread (events
// pass through lock-free ring buffers): a real-time thread blocked on a lock held by a
// preempted test thread would miss its period, and JACK would drop what came in it.
class JackMidiClient {
public:
    using Clock = std::chrono::steady_clock;
    struct Event {
        Clock::time_point at;
        std::vector<std::uint8_t> bytes;
    };

    JackMidiClient() = default;
    ~JackMidiClient();
    // False when no JACK server answers.
    bool open(const QString& name);
    void close();
    QString inputname() const;   // "name:in"
    QString outputname() const;  // "name:out"
    // Connects two ports by their full names; waits (at most 5 s) for `from` to exist.
    bool connect(const QString& from, const QString& to);

    // Whether another program's port is connected to this client's input.
    bool inputconnected() const;

    std::vector<Event> received() const;
    void clearreceived();
    void send(std::vector<std::uint8_t> bytes);

    // Periods the server reported late (xruns) since the client opened: what a test that
    // missed an event should say.
    int xruns() const { return xruns_.load(); }

    // Whether a JACK server of this environment runs.
    static bool serverup();

private:
    static int process(std::uint32_t frames, void* user);
    static int xrun(void* user);
    void drain() const;  // the events the process callback passed on, into received_
    void* client_ = nullptr;
    void* in_ = nullptr;
    void* out_ = nullptr;
    void* incoming_ = nullptr;  // jack_ringbuffer_t: process callback -> test
    void* outgoing_ = nullptr;  // jack_ringbuffer_t: test -> process callback
    QString name_;
    mutable std::mutex mutex_;  // the test's threads only
    mutable std::vector<Event> received_;
    std::atomic<int> xruns_{0};
};

// What the tests read from the events the client received.
namespace midievents {
using Event = JackMidiClient::Event;

inline double msbetween(JackMidiClient::Clock::time_point from, JackMidiClient::Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The events of one kind (0x80, 0x90, 0xB0, ...); of 0x90, the note-ons proper (velocity > 0).
inline std::vector<Event> ofkind(const std::vector<Event>& events, std::uint8_t status) {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.bytes.size() == 3 && (e.bytes[0] & 0xF0) == status && (status != 0x90 || e.bytes[2] > 0))
            out.push_back(e);
    return out;
}

// Every note-on has its note-off, in order, and nothing is left sounding; what is wrong, or
// nothing.
inline QString unended(const std::vector<Event>& events) {
    std::array<int, 128> on{};
    for (const Event& e : events) {
        const std::uint8_t type = e.bytes[0] & 0xF0;
        if (type == 0x90 && e.bytes[2] > 0) ++on[e.bytes[1]];
        if (type == 0x80 || (type == 0x90 && e.bytes[2] == 0)) {
            if (on[e.bytes[1]] == 0) return QStringLiteral("a note-off of a note not on: %1").arg(e.bytes[1]);
            --on[e.bytes[1]];
        }
    }
    for (std::size_t n = 0; n < on.size(); ++n) {
        if (!on[n]) continue;
        // What came, with its time from the first event, shows how it was left on.
        QString came;
        for (const Event& e : events) {
            came += QStringLiteral(" %1ms:").arg(msbetween(events.front().at, e.at), 0, 'f', 1);
            for (const std::uint8_t byte : e.bytes)
                came += QStringLiteral(" %1").arg(byte, 2, 16, QLatin1Char('0'));
        }
        return QStringLiteral("note %1 left on; received%2").arg(n).arg(came);
    }
    return {};
}
}  // namespace midievents
