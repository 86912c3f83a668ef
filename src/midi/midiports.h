#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// MIDI ports of the program's own on the JACK server, through RtMidi, which is loaded when a
// port is first wanted: a program that never speaks MIDI never loads it. Other programs see
// the output as "zirpeleditor:out" and the input as "zirpeleditor-in:in".
namespace midiports {

class Library;

// The other programs' ports that an output can be connected to (their inputs), or that an
// input can be connected from (their outputs). Empty, with the reason in `error`, when there
// is no JACK server or no RtMidi.
std::vector<std::string> destinations(std::string& error);
std::vector<std::string> sources(std::string& error);

class Output {
public:
    Output();
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Opens the port, connected to `destination` (a name as listed) unless that is empty.
    // False with the reason in `error`; the port is then closed.
    bool open(const std::string& destination, std::string& error);
    // One whole message; from one thread at a time.
    void send(const unsigned char* bytes, int length);
    void close();
    bool isopen() const { return device_ != nullptr; }

private:
    Library* library_ = nullptr;
    void* device_ = nullptr;
};

class Input {
public:
    // Called on RtMidi's own thread with each whole message as it comes.
    using Handler = std::function<void(const unsigned char* bytes, std::size_t length)>;

    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool open(const std::string& source, Handler handler, std::string& error);
    void close();  // returns once the handler is no longer called
    bool isopen() const { return device_ != nullptr; }

private:
    static void received(double, const unsigned char* message, std::size_t size, void* user);
    Library* library_ = nullptr;
    void* device_ = nullptr;
    Handler handler_;
};

}  // namespace midiports
