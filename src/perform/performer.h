#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls.h"
#include "tone/services.h"
#include "tone/tuning.h"

// The three ways in which keys and text become sound: live keys, playback and recording.
// Holds the performance fields; the window owns one and wires its events here.
class Performer {
public:
    Performer(Tuning& tuning, ToneService& tones, KeyStateService& keys, TextBox& text, TickTimer& playtimer,
              TickTimer& recordtimer);

    // Sounds the letter keys held now, in degree order, raised by Shift; space is a rest.
    // Runs on every change of the text box.
    void keytest();
    // Told each letter (lowercase; ' ' for a rest) as keytest sounds it, and 0 when it is done.
    void onsounding(std::function<void(char)> sounding) { sounding_ = std::move(sounding); }

    void go();  // plays the text box from its first character, ending any recording first
    // Plays only the characters [first, end) of the text box (0-based, in its CR LF form).
    void goover(std::size_t first, std::size_t end);
    void stop();      // ends playback and recording
    void playtick();  // one character of playback: the tune plays on its own, the tick keeps pos with it
    // The tuning changed: a tune being played takes it from its next steps.
    void retune();
    // The tempo in percent (25..400) of Go!'s steps and Record!'s tick. A tune being played
    // takes it from the first step that can still change, with no gap.
    void settempo(int percent);
    int tempo() const { return tempo_; }
    // Go! starts again from the first character of what it plays when it reaches the end.
    void setloop(bool on);
    bool loop() const { return loop_; }
    // A click on every beat (four letter steps) of Go! and Record!; Record! then counts in a
    // bar of four clicks and takes its first step on the fifth.
    void setmetronome(bool on);
    bool metronome() const { return metronome_; }
    void record();      // appends what is played to the end of the text
    void recordtick();  // one character of recording
    // Ends recording as Stop! would, leaving the recorded text in the text box; playback of
    // the recording, if any, goes on.
    void endrecording();
    bool recording() const { return recordtimer_.isEnabled(); }

    const std::u16string& song() const { return song_; }
    const std::u16string& recbuf() const { return recbuf_; }
    std::int32_t pos() const { return pos_; }  // 1-based position of the next character
    // The step of the tune the last tick played, counted from the first character played, or -1.
    std::int32_t step() const;

private:
    std::function<void(char)> sounding_;
    Tuning& tuning_;
    ToneService& tones_;
    KeyStateService& keys_;
    TextBox& text_;
    TickTimer& playtimer_;
    TickTimer& recordtimer_;

    std::u16string song_;
    std::u16string recbuf_;
    std::int32_t pos_ = 0;
    // Go! plays song_'s characters [first_, end_), as tune_ at the current tempo; steps_ holds
    // the durations this round plays, which are tune_'s but for a tempo change on the way.
    std::size_t first_ = 0, end_ = 0;
    std::shared_ptr<const Tune> tune_, steps_;
    int tempo_ = 100;
    int recordtempo_ = 100;  // the tempo of the recording under way
    bool loop_ = false;
    bool metronome_ = false;
    bool clicking_ = false;  // the metronome's own track plays for a recording
    // The tune playing takes tune_ from the first step that can still change.
    void reshape();
    // Sounds a letter's note in the tuning now, telling onsounding.
    void sound(char letter, std::int32_t durationms);
    // A recording step on the metronome's grid, the recording `length` characters long.
    void recordonthebeat(std::size_t length);
    bool steppass_ = false;  // the text box is set by such a step, which sounds its own key
    // Ends the metronome's track of a recording.
    void stopclicking();
    std::chrono::microseconds countin() const;  // a bar of the recording's tempo
    // A change of tempo reaches steps heard at least this long after it: what the sound
    // system holds ahead of that may be out of reach.
    static constexpr auto changereach = std::chrono::milliseconds(50);
    // The first tick of playback waits for the sound system to place the tune, this long at
    // most past the moment promised, and then comes when its first step is heard.
    static constexpr auto placewait = std::chrono::milliseconds(300);
    static constexpr auto placepoll = std::chrono::milliseconds(10);
    ToneService::Clock::time_point promised_{};
    bool anchored_ = false;
    bool firststep_ = false;  // the recording's first step is still to come
};
