#pragma once

#include <cstddef>
#include <cstdint>

// Reads the note-ons and note-offs out of MIDI bytes as a port delivers them, a message or
// a piece of one at a time: running status, real-time bytes between data bytes, system
// exclusive and every other message are read past. Any channel.
class MidiNoteReader {
public:
    // Calls report(note, on) for each note begun or ended (a note-on of velocity 0 ends one).
    template <typename Emit>
    void read(const std::uint8_t* bytes, std::size_t length, Emit&& report) {
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t byte = bytes[i];
            if (byte >= 0xF8) continue;  // real time: may come anywhere, changes nothing
            if (byte >= 0x80) {
                // A channel message's status is kept for the data that follow it; system
                // messages end the running status.
                status_ = byte < 0xF0 ? byte : 0;
                have_ = 0;
                continue;
            }
            if (status_ == 0) continue;  // data of a system message, or of nothing
            data_[have_++] = byte;
            const std::uint8_t kind = status_ & 0xF0;
            const int needed = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (have_ < needed) continue;
            have_ = 0;
            if (kind == 0x90)
                report(int(data_[0]), data_[1] > 0);
            else if (kind == 0x80)
                report(int(data_[0]), false);
        }
    }

private:
    std::uint8_t status_ = 0;
    std::uint8_t data_[2] = {};
    int have_ = 0;
};
