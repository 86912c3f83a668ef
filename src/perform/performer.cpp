#include "performer.h"

#include "tune.h"

namespace {
bool held(KeyStateService& keys, std::int32_t virtualKey) { return isheld(keys.GetKeyState(virtualKey)); }
}  // namespace

Performer::Performer(Tuning& tuning, ToneService& tones, KeyStateService& keys, TextBox& text,
                     TickTimer& playTimer, TickTimer& recordTimer)
    : tuning_(tuning),
      tones_(tones),
      keys_(keys),
      text_(text),
      playTimer_(playTimer),
      recordTimer_(recordTimer) {}

void Performer::keytest() {
    if (held(keys_, vkshift)) tuning_.raisebase();
    for (char letter : degreeorder) {
        if (held(keys_, vkofletter(letter))) tones_.Beep(tuning_.notefreq(letter), notedurationMs);
    }
    if (held(keys_, vkspace)) tones_.Beep(restfreqHz, notedurationMs);
    tuning_.resetbase();
}

void Performer::go() {
    // A recording shares song and pos with playback: left running, its next tick would cut
    // the text down to the first character.
    endrecording();
    song_ = text_.text();
    pos_ = 1;
    // The whole tune is known now: it is handed over at once, and the ticks follow it from
    // the moment its first step is heard.
    promised_ = tones_.playtune(std::make_shared<const Tune>(tunesteps(song_, tuning_)));
    anchored_ = false;
    playTimer_.startat(promised_);
}

void Performer::stop() {
    if (playTimer_.isEnabled()) tones_.stoptune();
    playTimer_.setEnabled(false);
    recordTimer_.setEnabled(false);
    song_.clear();
    recbuf_.clear();
}

void Performer::retune() {
    if (playTimer_.isEnabled()) tones_.retune(std::make_shared<const Tune>(tunesteps(song_, tuning_)));
}

void Performer::endrecording() {
    if (!recordTimer_.isEnabled()) return;
    recordTimer_.setEnabled(false);
    recbuf_.clear();
    if (!playTimer_.isEnabled()) song_.clear();
}

void Performer::playtick() {
    // A tune ends by itself once every character has been played.
    if (pos_ < 1 || static_cast<std::size_t>(pos_) > song_.size()) {
        playTimer_.setEnabled(false);
        return;
    }
    if (pos_ == 1 && !anchored_) {
        // A stream that had to open first may have placed the tune later than promised: the
        // ticks start from where it went, so that each shows its note as it is heard.
        const auto now = ToneService::Clock::now();
        if (tones_.tuneplacing() && now < promised_ + placewait) {
            playTimer_.startat(now + placepoll);
            return;
        }
        anchored_ = true;
        const auto heard = tones_.tuneheardat();
        if (heard > playTimer_.due() + std::chrono::milliseconds(1)) {
            playTimer_.startat(heard);
            return;
        }
    }
    playTimer_.holdfor(std::chrono::milliseconds(stepdurationMs(song_[static_cast<std::size_t>(pos_ - 1)])));
    ++pos_;
}

void Performer::record() {
    // Playback, which shares pos, is over from here on: its next tick finds the end.
    if (playTimer_.isEnabled()) tones_.stoptune();
    song_ = text_.text();
    pos_ = static_cast<std::int32_t>(song_.size()) + 1;
    recordTimer_.setEnabled(true);
    // The player hears the keys as they are played, so they keep the quickest way to sound.
}

void Performer::recordtick() {
    const std::size_t length = pos_ > 0 ? static_cast<std::size_t>(pos_) : 0;
    recbuf_.assign(length, u' ');
    recbuf_.replace(0, std::min(length, song_.size()), song_, 0, std::min(length, song_.size()));
    tones_.settickdue(recordTimer_.due());
    tones_.Beep(restfreqHz, notedurationMs);  // paces the recording
    for (char letter : degreeorder) {
        if (length > 0 && held(keys_, vkofletter(letter))) recbuf_[length - 1] = letter;
    }
    song_ = recbuf_;
    text_.setText(recbuf_);
    ++pos_;
}
