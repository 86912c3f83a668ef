#pragma once

#include <QObject>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "midiports.h"
#include "miditoneservice.h"
#include "tone/midireader.h"
#include "tone/services.h"

// The program's MIDI ports on a JACK server: the output is the tone service's (every tone it
// sounds goes out as a note), the input reads notes on RtMidi's thread and hands them to the
// UI thread, merged so that a flood of notes cannot pile up behind a sounding tone.
class JackMidi : public QObject, public MidiService {
    Q_OBJECT
public:
    explicit JackMidi(MidiToneService& tones, QObject* parent = nullptr);
    ~JackMidi() override;

    std::vector<std::string> destinations(std::string& error) override {
        return midiports::destinations(error);
    }
    std::vector<std::string> sources(std::string& error) override { return midiports::sources(error); }
    bool openoutput(const std::string& destination, int channel, bool midionly, std::string& error) override;
    void closeoutput() override;
    bool openinput(const std::string& source, NoteHandler handler, std::string& error) override;
    void closeinput() override;

    // A note struck and let go that waited longer than this for the UI thread is not played.
    static constexpr std::chrono::milliseconds staleafter{150};

private:
    void received(const unsigned char* bytes, std::size_t length);  // RtMidi's thread
    void deliver();                                                 // UI thread
    void release(std::size_t note);  // UI thread: a delivered note no longer held is let go

    MidiToneService& tones_;
    midiports::Input input_;
    NoteHandler handler_;
    MidiNoteReader reader_;                                  // RtMidi's thread
    std::array<std::atomic<bool>, 128> struck_{};            // begun since the UI thread last looked
    std::array<std::atomic<bool>, 128> held_{};              // on now
    std::array<std::atomic<std::int64_t>, 128> struckat_{};  // steady clock, when last begun
    std::array<bool, 128> delivered_{};                      // UI thread: on, as the handler was told
    std::atomic<bool> posted_{false};                        // a delivery waits on the UI thread
};
