#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "midiports.h"
#include "sound/beepclock.h"
#include "tone/services.h"

// The tones of another tone service, also sent as MIDI notes through an output port of the
// program's own: each note-on when its tone is heard and its note-off when the tone's time is
// over, from a thread of its own that sleeps until each is due. The performance code knows
// nothing of it: it sounds tones as ever, and this passes them on.
//
// "MIDI only" keeps the timeline of every tone (Beep still takes its duration, a tune its
// steps) but sounds them as silence, so a synthesizer on the port is the only sound.
class MidiToneService : public ToneService {
public:
    // `clock` says when `tones` sounds each key's tone; by default, at once.
    explicit MidiToneService(ToneService& tones, const BeepClock& clock = immediate_);
    ~MidiToneService() override;  // the notes still sounding are ended, then the port closes
    MidiToneService(const MidiToneService&) = delete;
    MidiToneService& operator=(const MidiToneService&) = delete;

    // Opens the output port, connected to `destination` unless empty; false with the reason.
    bool openoutput(const std::string& destination, std::string& error);
    // Ends every note still sounding (and all notes on the channel), then closes the port.
    void closeoutput();
    bool outputopen() const;
    // Channel 1..16 of the notes from now on; the notes sounding end on their own channel.
    void setchannel(int channel);
    void setmidionly(bool only) { midionly_ = only; }
    bool midionly() const { return midionly_; }

    void Beep(std::int32_t freqhz, std::int32_t durationms) override;
    Clock::time_point playtune(std::shared_ptr<const Tune> tune) override;
    bool tuneplacing() const override { return tones_.tuneplacing(); }
    Clock::time_point tuneheardat() const override;
    void retune(std::shared_ptr<const Tune> tune, std::shared_ptr<const Tune> rounds) override;
    void setloop(bool on) override;
    void stoptune() override;
    void settickdue(Clock::time_point due) override { tones_.settickdue(due); }
    // An instrument's program (and bank) goes out when it is chosen and when the output opens.
    void setvoice(Voice voice, std::shared_ptr<const NoteBank> bank = {}) override;

private:
    struct Message {
        std::array<std::uint8_t, 3> bytes{};
    };
    // A key's tone whose note waits to learn when its sound is heard.
    struct KeyNote {
        Clock::time_point start;  // on the caller's timeline
        std::uint64_t ticket;
        bool joined;  // goes on from the tone before it, heard as late after its start
        std::uint8_t note, channel;
        std::chrono::milliseconds duration;
    };
    // A tone the sound system has not placed by this long after it was due is sent as it is:
    // a stream opening for the first time loads its library and connects first.
    static constexpr std::chrono::milliseconds placewait{300};
    static constexpr std::chrono::milliseconds placepoll{1};
    // The tune being sent: its steps are sent one at a time as they come due.
    struct TuneState {
        std::shared_ptr<const Tune> steps;
        std::size_t next = 0;        // the step sent next
        Clock::time_point nextat{};  // when that step is heard
        int sounding = -1;           // the note of the step sounding, or -1
        Clock::time_point soundingends{};
        // What a looping tune plays from its next round on, when not `steps`.
        std::shared_ptr<const Tune> rounds{};
        bool over = false;  // played to its end
    };

    void run();
    // With the mutex held.
    void sendnow(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void endall();
    void sendprogram();  // with the mutex held
    Clock::time_point tunedue() const;
    void advancetune(Clock::time_point now);
    Clock::time_point keynotesdue() const;
    void placekeynotes(Clock::time_point now);

    ToneService& tones_;
    const BeepClock& clock_;
    static const ImmediateBeeps immediate_;
    std::atomic<bool> midionly_{false};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    midiports::Output port_;
    int channel_ = 0;                                      // 0..15
    std::deque<KeyNote> keynotes_;                         // placed by the sound system yet?
    Clock::duration keylag_{};                             // how late the last key note was heard
    Clock::time_point lastkeyend_{};                       // where the last key's tone ends
    Clock::time_point lastpoll_{};                         // when the sender last asked
    std::multimap<Clock::time_point, Message> keyevents_;  // key notes' ons and offs, due in order
    bool loop_ = false;                                    // a tune starts again when it ends
    mutable TuneState tune_;  // follows where the sound system placed the tune, when asked
    Clock::time_point tunepromised_{};
    std::optional<Preset> program_;    // the instrument voice's, to announce on the output
    std::array<int, 128> sounding_{};  // notes on (per channel sent) not yet ended
    std::array<std::uint8_t, 128> soundingchannel_{};
    bool stopping_ = false;
    std::thread sender_;
};
