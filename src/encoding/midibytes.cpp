#include "midibytes.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>

#include "perform/tune.h"
#include "tone/midinote.h"
#include "tone/services.h"

namespace {
// 480 ticks in 400 ms: 6 ticks every 5 ms.
std::int64_t ticksof(std::chrono::microseconds at) {
    return at.count() * mididivision / miditempomicroseconds;
}

void putbig(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A variable-length quantity: seven bits a byte, most significant first.
void putvariable(std::string& out, std::uint32_t value) {
    char bytes[5];
    int n = 0;
    bytes[n++] = static_cast<char>(value & 0x7f);
    while (value >>= 7) bytes[n++] = static_cast<char>(0x80 | (value & 0x7f));
    while (n > 0) out += bytes[--n];
}

class TrackWriter {
public:
    void meta(std::int64_t tick, std::uint8_t type, const std::string& data) {
        delta(tick);
        out_ += '\xff';
        out_ += static_cast<char>(type);
        putvariable(out_, static_cast<std::uint32_t>(data.size()));
        out_ += data;
        status_ = 0;  // a meta event cancels running status
    }
    // Note-off is written as a note-on of velocity 0, so that one running status carries
    // every note of the track.
    void note(std::int64_t tick, int key, int velocity) {
        delta(tick);
        if (status_ != 0x90) out_ += static_cast<char>(status_ = 0x90);
        out_ += static_cast<char>(key);
        out_ += static_cast<char>(velocity);
    }
    // A channel message other than a note (bank select, program change).
    void channel(std::int64_t tick, std::uint8_t status, std::initializer_list<std::uint8_t> data) {
        delta(tick);
        out_ += static_cast<char>(status_ = status);
        for (const std::uint8_t byte : data) out_ += static_cast<char>(byte);
    }
    const std::string& bytes() const { return out_; }

private:
    void delta(std::int64_t tick) {
        putvariable(out_, static_cast<std::uint32_t>(tick - last_));
        last_ = tick;
    }
    std::string out_;
    std::int64_t last_ = 0;
    std::uint8_t status_ = 0;
};
}  // namespace

int miditempo(int tempopercent) {
    const int percent = clamptempo(tempopercent);
    return (miditempomicroseconds * plaintempo + percent / 2) / percent;
}

std::string midibytes(const std::u16string& text, const Tuning& tuning, const std::string& trackname,
                      const std::optional<Preset>& instrument, int tempopercent) {
    // The steps at the plain tempo give the ticks; the tempo event gives their pace.
    const Tune tune = tunesteps(text, tuning);

    TrackWriter track;
    track.meta(0, 0x03, trackname);
    std::string tempo;
    putbig(tempo, static_cast<std::uint32_t>(miditempo(tempopercent)), 3);
    track.meta(0, 0x51, tempo);
    // 4/4; a metronome click every quarter (24 MIDI clocks); 8 thirty-seconds a quarter.
    track.meta(0, 0x58, std::string("\x04\x02\x18\x08", 4));
    if (instrument) {
        // General MIDI's bank 0 needs no bank select; another bank is selected first.
        if (instrument->bank != 0) {
            track.channel(0, 0xB0, {0x00, std::uint8_t((instrument->bank >> 7) & 0x7f)});
            track.channel(0, 0xB0, {0x20, std::uint8_t(instrument->bank & 0x7f)});
        }
        track.channel(0, 0xC0, {std::uint8_t(instrument->program & 0x7f)});
    }
    std::chrono::microseconds at{0};
    for (const ToneStep& step : tune) {
        const std::int64_t start = ticksof(at);
        at += step.duration;
        if (step.freqhz < lowestaudiblehz) continue;  // a rest or a silent step
        const int key = midinoteof(step.freqhz);
        track.note(start, key, midivelocity);
        track.note(ticksof(at), key, 0);
    }
    // The track lasts as long as the tune, trailing rests included.
    track.meta(ticksof(at), 0x2f, std::string());

    std::string file("MThd", 4);
    putbig(file, 6, 4);
    putbig(file, 0, 2);  // format 0
    putbig(file, 1, 2);  // one track
    putbig(file, mididivision, 2);
    file += std::string("MTrk", 4);
    putbig(file, static_cast<std::uint32_t>(track.bytes().size()), 4);
    file += track.bytes();
    return file;
}
