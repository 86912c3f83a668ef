#include "miditoneservice.h"

#include <algorithm>
#include <thread>

#include "sound/outputstream.h"
#include "system/realtime.h"
#include "tone/midinote.h"
#include "tone/tuning.h"

namespace {
constexpr std::uint8_t noteon = 0x90;
constexpr std::uint8_t noteoff = 0x80;
constexpr std::uint8_t controlchange = 0xB0;
constexpr std::uint8_t programchange = 0xC0;
constexpr std::uint8_t allnotesoff = 123;
constexpr std::uint8_t velocity = 100;
// Under a JACK server's own threads (70 by default) and above everything not real-time.
constexpr int senderpriority = 10;

bool audible(std::int32_t freqhz) { return freqhz >= lowestaudiblehz; }
}  // namespace

const ImmediateBeeps MidiToneService::immediate_;

MidiToneService::MidiToneService(ToneService& tones, const BeepClock& clock) : tones_(tones), clock_(clock) {}

MidiToneService::~MidiToneService() {
    closeoutput();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (sender_.joinable()) sender_.join();
}

bool MidiToneService::openoutput(const std::string& destination, std::string& error) {
    closeoutput();
    std::lock_guard lock(mutex_);
    if (!port_.open(destination, error)) return false;
    if (!sender_.joinable()) sender_ = std::thread([this] { run(); });
    sendprogram();
    return true;
}

void MidiToneService::setvoice(Voice voice, std::shared_ptr<const NoteBank> bank) {
    {
        std::lock_guard lock(mutex_);
        program_ = voice == Voice::Instrument && bank ? bank->instrument() : std::nullopt;
        if (port_.isopen()) sendprogram();
    }
    tones_.setvoice(voice, std::move(bank));
}

void MidiToneService::sendprogram() {
    // Sine and Square are the program's own: no program names them.
    if (!program_) return;
    const std::uint8_t channel = std::uint8_t(channel_);
    if (program_->bank != 0) {
        const std::uint8_t msb[3] = {std::uint8_t(controlchange | channel), 0x00,
                                     std::uint8_t((program_->bank >> 7) & 0x7f)};
        const std::uint8_t lsb[3] = {std::uint8_t(controlchange | channel), 0x20,
                                     std::uint8_t(program_->bank & 0x7f)};
        port_.send(msb, 3);
        port_.send(lsb, 3);
    }
    const std::uint8_t change[2] = {std::uint8_t(programchange | channel),
                                    std::uint8_t(program_->program & 0x7f)};
    port_.send(change, 2);
}

void MidiToneService::closeoutput() {
    std::lock_guard lock(mutex_);
    if (!port_.isopen()) return;
    endall();
    // RtMidi hands messages to JACK's next period: the port stays open long enough for the
    // note-offs and All Notes Off to leave before it goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port_.close();
}

bool MidiToneService::outputopen() const {
    std::lock_guard lock(mutex_);
    return port_.isopen();
}

void MidiToneService::setchannel(int channel) {
    std::lock_guard lock(mutex_);
    channel_ = std::clamp(channel, 1, 16) - 1;
}

void MidiToneService::Beep(std::int32_t freqhz, std::int32_t durationms) {
    if (durationms > 0) {
        std::unique_lock lock(mutex_);
        const Clock::time_point start = clock_.nextbeepstart();
        const bool joined = start == lastkeyend_;
        lastkeyend_ = start + std::chrono::milliseconds(durationms);
        if (port_.isopen() && audible(freqhz)) {
            // Sent when the tone is heard: where the sound system places it, which the sender
            // learns once it has.
            keynotes_.push_back({start, clock_.nextbeepticket(), joined, std::uint8_t(midinoteof(freqhz)),
                                 std::uint8_t(channel_), std::chrono::milliseconds(durationms)});
            lock.unlock();
            wake_.notify_all();
        }
    }
    tones_.Beep(midionly_ ? restfreqhz : freqhz, durationms);
}

ToneService::Clock::time_point MidiToneService::keynotesdue() const {
    if (keynotes_.empty()) return Clock::time_point::max();
    return std::max(keynotes_.front().start, lastpoll_ + placepoll);
}

void MidiToneService::placekeynotes(Clock::time_point now) {
    while (!keynotes_.empty()) {
        const KeyNote& key = keynotes_.front();
        // Asked until the note goes out: the sound system's estimate of when the tone is
        // heard improves as its output learns its own latency.
        if (const std::optional<Clock::duration> lag = clock_.beeplag(key.ticket)) {
            keylag_ = *lag;
        } else if (now < key.start + livedelay + placewait) {
            lastpoll_ = now;  // not placed yet
            return;
        } else if (!key.joined) {
            keylag_ = livedelay;
        }
        const Clock::time_point on = key.start + keylag_;
        if (now < on) {
            lastpoll_ = now;
            return;
        }
        keyevents_.emplace(on, Message{{std::uint8_t(noteon | key.channel), key.note, velocity}});
        keyevents_.emplace(on + key.duration, Message{{std::uint8_t(noteoff | key.channel), key.note, 0}});
        keynotes_.pop_front();
    }
}

ToneService::Clock::time_point MidiToneService::playtune(std::shared_ptr<const Tune> tune) {
    std::shared_ptr<const Tune> played = tune;
    if (midionly_) {
        // The same timeline, as rests: the ticks and the highlight go on as ever.
        auto rests = std::make_shared<Tune>(*tune);
        for (ToneStep& step : *rests) step.freqhz = restfreqhz;
        played = std::move(rests);
    }
    const Clock::time_point first = tones_.playtune(played);
    {
        std::lock_guard lock(mutex_);
        if (tune_.sounding >= 0)
            sendnow(std::uint8_t(noteoff | soundingchannel_[std::size_t(tune_.sounding)]),
                    std::uint8_t(tune_.sounding), 0);
        tune_ = TuneState{std::move(tune), 0, first, -1, {}};
        tunepromised_ = first;
    }
    wake_.notify_all();
    return first;
}

ToneService::Clock::time_point MidiToneService::tuneheardat() const {
    const Clock::time_point heard = tones_.tuneheardat();
    // The stream may have placed the tune later than promised: the notes follow it.
    std::lock_guard lock(mutex_);
    if (tune_.steps && tune_.next == 0 && heard != tunepromised_) tune_.nextat = heard;
    return heard;
}

void MidiToneService::retune(std::shared_ptr<const Tune> tune, std::shared_ptr<const Tune> rounds) {
    {
        // The steps not yet begun take the new pitches; the one sounding ends as it is.
        std::lock_guard lock(mutex_);
        if (tune_.steps && tune && tune->size() == tune_.steps->size()) {
            tune_.steps = tune;
            tune_.rounds = rounds;
        }
    }
    if (midionly_) {
        // Rests in any tuning, at the new durations.
        auto asrests = [](const std::shared_ptr<const Tune>& notes) -> std::shared_ptr<const Tune> {
            if (!notes) return {};
            auto rests = std::make_shared<Tune>(*notes);
            for (ToneStep& step : *rests) step.freqhz = restfreqhz;
            return rests;
        };
        tune = asrests(tune);
        rounds = asrests(rounds);
    }
    tones_.retune(std::move(tune), std::move(rounds));
}

void MidiToneService::setloop(bool on) {
    {
        std::lock_guard lock(mutex_);
        loop_ = on;
    }
    tones_.setloop(on);
    wake_.notify_all();
}

void MidiToneService::stoptune() {
    tones_.stoptune();
    {
        std::lock_guard lock(mutex_);
        if (tune_.sounding >= 0)
            sendnow(std::uint8_t(noteoff | soundingchannel_[std::size_t(tune_.sounding)]),
                    std::uint8_t(tune_.sounding), 0);
        tune_ = TuneState{};
    }
    wake_.notify_all();
}

void MidiToneService::sendnow(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const std::uint8_t kind = status & 0xF0;
    const std::size_t note = data1 & 0x7F;
    if (kind == noteon) {
        ++sounding_[note];
        soundingchannel_[note] = status & 0x0F;
    } else if (kind == noteoff) {
        if (sounding_[note] == 0) return;  // ended already (by a Stop! or a close)
        --sounding_[note];
        status = std::uint8_t(noteoff | soundingchannel_[note]);
    }
    const std::uint8_t bytes[3] = {status, data1, data2};
    port_.send(bytes, 3);
}

void MidiToneService::endall() {
    // Ends every note on, then all notes of the channels used, so nothing hangs on the synthesizer.
    std::array<bool, 16> used{};
    used[std::size_t(channel_)] = true;
    for (std::size_t note = 0; note < sounding_.size(); ++note) {
        used[soundingchannel_[note]] = true;
        while (sounding_[note] > 0)
            sendnow(std::uint8_t(noteoff | soundingchannel_[note]), std::uint8_t(note), 0);
    }
    for (std::size_t channel = 0; channel < used.size(); ++channel) {
        if (!used[channel]) continue;
        const std::uint8_t bytes[3] = {std::uint8_t(controlchange | channel), allnotesoff, 0};
        port_.send(bytes, 3);
    }
    keyevents_.clear();
    keynotes_.clear();
    tune_ = TuneState{};
}

ToneService::Clock::time_point MidiToneService::tunedue() const {
    if (!tune_.steps) return Clock::time_point::max();
    if (tune_.sounding >= 0) return std::min(tune_.soundingends, tune_.nextat);
    return tune_.nextat;
}

void MidiToneService::advancetune(Clock::time_point now) {
    if (tune_.sounding >= 0 && tune_.soundingends <= now) {
        sendnow(std::uint8_t(noteoff | channel_), std::uint8_t(tune_.sounding), 0);
        tune_.sounding = -1;
    }
    while (tune_.steps && tune_.nextat <= now) {
        if (tune_.next >= tune_.steps->size()) {
            if (!loop_ || tune_.steps->empty() || tune_.over) {
                // Over: Loop switched on later does not bring it back.
                tune_.over = true;
                if (tune_.sounding < 0) tune_ = TuneState{};
                return;
            }
            tune_.next = 0;  // the next round follows at once
            if (tune_.rounds) tune_.steps = std::move(tune_.rounds);
            tune_.rounds.reset();
            continue;
        }
        const ToneStep& step = (*tune_.steps)[tune_.next++];
        const Clock::time_point at = tune_.nextat;
        tune_.nextat += step.duration;
        if (!audible(step.freqhz) || step.duration <= Clock::duration::zero()) continue;
        if (tune_.sounding >= 0) sendnow(std::uint8_t(noteoff | channel_), std::uint8_t(tune_.sounding), 0);
        tune_.sounding = midinoteof(step.freqhz);
        tune_.soundingends = at + step.duration;
        sendnow(std::uint8_t(noteon | channel_), std::uint8_t(tune_.sounding), velocity);
        if (tune_.soundingends <= now) {  // a step that came due late and is over already
            sendnow(std::uint8_t(noteoff | channel_), std::uint8_t(tune_.sounding), 0);
            tune_.sounding = -1;
        }
    }
}

void MidiToneService::run() {
    // A note is due to the millisecond: the sender asks for real-time scheduling, as MIDI
    // and audio threads do, so that a busy machine does not wake it late. Where that is not
    // allowed it runs as any thread.
    runinrealtime(senderpriority);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const Clock::time_point keydue =
            keyevents_.empty() ? Clock::time_point::max() : keyevents_.begin()->first;
        const Clock::time_point due = std::min({keydue, tunedue(), keynotesdue()});
        if (due == Clock::time_point::max()) {
            wake_.wait(lock);
            continue;
        }
        if (Clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;  // something may have come that is due sooner
        }
        const Clock::time_point now = Clock::now();
        placekeynotes(now);
        while (!keyevents_.empty() && keyevents_.begin()->first <= now) {
            const Message message = keyevents_.begin()->second;
            keyevents_.erase(keyevents_.begin());
            if (port_.isopen()) sendnow(message.bytes[0], message.bytes[1], message.bytes[2]);
        }
        if (port_.isopen())
            advancetune(now);
        else
            tune_ = TuneState{};
    }
}
