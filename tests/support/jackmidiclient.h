#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

// A MIDI client of the test's own on the JACK server: what the program sends comes in on its
// input, with the time at which JACK delivered it, and what the test sends goes out on its
// output in the next period.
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

    std::vector<Event> received() const;
    void clearreceived();
    void send(std::vector<std::uint8_t> bytes);

    // Whether a JACK server of this environment runs.
    static bool serverup();

private:
    static int process(std::uint32_t frames, void* user);
    void* client_ = nullptr;
    void* in_ = nullptr;
    void* out_ = nullptr;
    QString name_;
    mutable std::mutex mutex_;
    std::vector<Event> received_;
    std::vector<std::vector<std::uint8_t>> outgoing_;
};
