#include "performer.h"

#include <algorithm>

#include "tune.h"

namespace {
bool held(KeyStateService& keys, std::int32_t virtualkey) { return isheld(keys.GetKeyState(virtualkey)); }

// The letter a recording step writes: of the letter keys held, the last in degree order; 0
// for none.
char recordedletter(KeyStateService& keys) {
    char letter = 0;
    for (char candidate : degreeorder) {
        if (held(keys, vkofletter(candidate))) letter = candidate;
    }
    return letter;
}
}  // namespace

Performer::Performer(Tuning& tuning, ToneService& tones, KeyStateService& keys, TextBox& text,
                     TickTimer& playtimer, TickTimer& recordtimer)
    : tuning_(tuning),
      tones_(tones),
      keys_(keys),
      text_(text),
      playtimer_(playtimer),
      recordtimer_(recordtimer) {}

void Performer::keytest() {
    // A step on the metronome's grid sounds what it records itself.
    if (steppass_) return;
    if (held(keys_, vkshift)) tuning_.raisebase();
    for (char letter : degreeorder) {
        if (held(keys_, vkofletter(letter))) sound(letter, notedurationms);
    }
    if (held(keys_, vkspace)) {
        if (sounding_) sounding_(' ');
        tones_.Beep(restfreqhz, notedurationms);
    }
    if (sounding_) sounding_(0);
    tuning_.resetbase();
}

void Performer::go() { goover(0, text_.text().size()); }

void Performer::goover(std::size_t first, std::size_t end) {
    // A recording shares song and pos with playback: left running, its next tick would cut
    // the text down to the first character.
    endrecording();
    song_ = text_.text();
    end_ = std::min(end, song_.size());
    first_ = std::min(first, end_);
    pos_ = static_cast<std::int32_t>(first_) + 1;
    // The whole tune is known now: it is handed over at once, and the ticks follow it from
    // the moment its first step is heard.
    tune_ = steps_ = std::make_shared<const Tune>(
        tunesteps(song_.substr(first_, end_ - first_), tuning_, tempo_, metronome_));
    promised_ = tones_.playtune(tune_);
    anchored_ = false;
    playtimer_.startat(promised_);
}

std::int32_t Performer::step() const {
    if (!playtimer_.isEnabled()) return -1;
    return pos_ - 2 - static_cast<std::int32_t>(first_);
}

void Performer::stop() {
    if (playtimer_.isEnabled()) tones_.stoptune();
    stopclicking();
    playtimer_.setEnabled(false);
    recordtimer_.setEnabled(false);
    song_.clear();
    recbuf_.clear();
}

void Performer::retune() {
    if (!playtimer_.isEnabled() || !steps_) return;
    tune_ = std::make_shared<const Tune>(
        tunesteps(song_.substr(first_, end_ - first_), tuning_, tempo_, metronome_));
    // This round keeps the lengths it plays (a tempo change on its way included) in the new
    // pitches; later rounds play the new tune.
    auto round = std::make_shared<Tune>(*steps_);
    for (std::size_t i = 0; i < round->size(); ++i) (*round)[i].freqhz = (*tune_)[i].freqhz;
    steps_ = std::move(round);
    tones_.retune(steps_, tune_);
}

void Performer::settempo(int percent) {
    tempo_ = clamptempo(percent);
    reshape();
}

void Performer::setmetronome(bool on) {
    metronome_ = on;
    reshape();
}

void Performer::reshape() {
    if (!playtimer_.isEnabled() || !steps_) return;
    auto fresh = std::make_shared<const Tune>(
        tunesteps(song_.substr(first_, end_ - first_), tuning_, tempo_, metronome_));
    // The next step is heard when the next tick is due; the change goes from the first step
    // heard far enough ahead for the sound system to take it.
    std::size_t from = std::min(
        static_cast<std::size_t>(std::max(0, pos_ - 1 - static_cast<std::int32_t>(first_))), steps_->size());
    auto heard = playtimer_.due();
    const auto reachable = ToneService::Clock::now() + changereach;
    while (from < steps_->size() && heard < reachable) heard += (*steps_)[from++].duration;
    // This round as it will be heard: what is playing and queued up to `from`, the new tempo
    // after. It agrees with what the sound system plays on every step that may begin before
    // the change reaches it, so it can take over at any step; later rounds play the new tune.
    auto round = std::make_shared<Tune>(*steps_);
    std::copy(fresh->begin() + static_cast<std::ptrdiff_t>(from), fresh->end(),
              round->begin() + static_cast<std::ptrdiff_t>(from));
    steps_ = std::move(round);
    tune_ = std::move(fresh);
    tones_.retune(steps_, tune_);
}

void Performer::setloop(bool on) {
    loop_ = on;
    tones_.setloop(on);
}

void Performer::stopclicking() {
    if (!clicking_) return;
    clicking_ = false;
    tones_.stoptune();
    tones_.setloop(loop_);
}

void Performer::endrecording() {
    if (!recordtimer_.isEnabled()) return;
    stopclicking();
    recordtimer_.setEnabled(false);
    recbuf_.clear();
    if (!playtimer_.isEnabled()) song_.clear();
}

void Performer::playtick() {
    // A tune ends by itself once every character has been played, or, looping, starts again.
    if (pos_ < 1 || static_cast<std::size_t>(pos_) > end_) {
        if (!loop_ || end_ == first_ || !anchored_) {
            playtimer_.setEnabled(false);
            return;
        }
        pos_ = static_cast<std::int32_t>(first_) + 1;
        steps_ = tune_;
    }
    if (static_cast<std::size_t>(pos_) == first_ + 1 && !anchored_) {
        // A stream that had to open first may have placed the tune later than promised: the
        // ticks start from where it went, so that each shows its note as it is heard.
        const auto now = ToneService::Clock::now();
        if (tones_.tuneplacing() && now < promised_ + placewait) {
            playtimer_.startat(now + placepoll);
            return;
        }
        anchored_ = true;
        const auto heard = tones_.tuneheardat();
        if (heard > playtimer_.due() + std::chrono::milliseconds(1)) {
            playtimer_.startat(heard);
            return;
        }
    }
    playtimer_.holdfor((*steps_)[static_cast<std::size_t>(pos_ - 1) - first_].duration);
    ++pos_;
}

void Performer::record() {
    // Playback, which shares pos, is over from here on: its next tick finds the end, and
    // with nothing left to play it does not loop.
    if (playtimer_.isEnabled()) tones_.stoptune();
    first_ = end_ = 0;
    song_ = text_.text();
    pos_ = static_cast<std::int32_t>(song_.size()) + 1;
    recordtempo_ = tempo_;
    firststep_ = true;
    // The player hears the keys as they are played, so they keep the quickest way to sound.
    if (!metronome_) {
        recordtimer_.setEnabled(true);
        return;
    }
    // The clicks loop on the tune's timeline; the first step is taken on the beat after a bar.
    tones_.setloop(true);
    promised_ = tones_.playtune(std::make_shared<const Tune>(clicktrack(recordtempo_)));
    clicking_ = true;
    anchored_ = false;
    recordtimer_.startat(promised_ + countin());
}

std::chrono::microseconds Performer::countin() const { return 4 * beatduration(recordtempo_); }

void Performer::recordtick() {
    if (clicking_ && !anchored_) {
        // As Go!'s first tick: the clicks may have been placed later than promised.
        const auto now = ToneService::Clock::now();
        if (tones_.tuneplacing() && now < promised_ + placewait) {
            recordtimer_.startat(now + placepoll);
            return;
        }
        anchored_ = true;
        const auto first = tones_.tuneheardat() + countin();
        if (first > recordtimer_.due() + std::chrono::milliseconds(1)) {
            recordtimer_.startat(first);
            return;
        }
    }
    recordtimer_.holdfor(stepduration(u'q', recordtempo_));
    // What was typed during the count-in stays: the steps are added to the text as it is
    // when the first of them is taken.
    if (firststep_) {
        firststep_ = false;
        song_ = text_.text();
        pos_ = static_cast<std::int32_t>(song_.size()) + 1;
    }
    const std::size_t length = pos_ > 0 ? static_cast<std::size_t>(pos_) : 0;
    recbuf_.assign(length, u' ');
    recbuf_.replace(0, std::min(length, song_.size()), song_, 0, std::min(length, song_.size()));
    tones_.settickdue(recordtimer_.due());
    if (clicking_) {
        recordonthebeat(length);
        return;
    }
    // Paces the recording, a letter's step at the tempo.
    const auto pace = std::chrono::duration_cast<std::chrono::milliseconds>(stepduration(u'q', recordtempo_) +
                                                                            std::chrono::microseconds(500));
    tones_.Beep(restfreqhz, static_cast<std::int32_t>(pace.count()));
    if (const char letter = recordedletter(keys_); length > 0 && letter) recbuf_[length - 1] = letter;
    song_ = recbuf_;
    text_.setText(recbuf_);
    ++pos_;
}

void Performer::sound(char letter, std::int32_t durationms) {
    if (sounding_) sounding_(letter);
    tones_.Beep(tuning_.notefreq(letter), durationms);
}

void Performer::recordonthebeat(std::size_t length) {
    // Against the clicks a step lasts one letter step of the tempo, as Go! plays it back: the
    // key held as the step begins is written and heard with it, for the step, instead of the
    // rest tone first and the key's 100 ms after it.
    const char letter = recordedletter(keys_);
    const bool raised = held(keys_, vkshift);
    if (length > 0 && letter) recbuf_[length - 1] = letter;
    song_ = recbuf_;
    steppass_ = true;
    text_.setText(recbuf_);
    steppass_ = false;
    ++pos_;
    if (!letter) return;  // the timer keeps the grid: a rest needs no tone
    if (raised) tuning_.raisebase();
    const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(stepduration(u'q', recordtempo_));
    sound(letter, static_cast<std::int32_t>(step.count()));
    if (sounding_) sounding_(0);
    tuning_.resetbase();
}
