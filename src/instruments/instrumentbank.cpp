#include "instrumentbank.h"

#include <algorithm>

#include "soundfontsynth.h"

InstrumentBanks::InstrumentBanks(int samplerate) : samplerate_(samplerate), thread_([this] { run(); }) {}

std::string InstrumentBanks::defaultfont() const {
    // Looked for once: the window asks each time its Voice menu changes.
    std::call_once(fontfound_, [this] { defaultfont_ = findsoundfont(); });
    return defaultfont_;
}

void InstrumentBanks::setlisteners(Loaded loaded, Failed failed) {
    std::lock_guard lock(mutex_);
    loaded_ = std::move(loaded);
    failed_ = std::move(failed);
}

InstrumentBanks::~InstrumentBanks() {
    {
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep. The join waits for the job in hand; queued notes are dropped.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::shared_ptr<const NoteBank> InstrumentBanks::choose(const std::string& path, const Preset& preset,
                                                        const std::vector<std::int32_t>& freqs) {
    auto bank = std::make_shared<NoteBank>(samplerate_, preset);
    {
        std::lock_guard lock(mutex_);
        wantedfont_ = path;
        wantedpreset_ = preset;
        presetwanted_ = true;
        bank_ = bank;
        notes_.assign(freqs.begin(), freqs.end());
    }
    wake_.notify_all();
    return bank;
}

void InstrumentBanks::want(const std::vector<std::int32_t>& freqs) {
    {
        std::lock_guard lock(mutex_);
        if (!bank_) return;
        // Wanted now: ahead of what was wanted before.
        notes_.insert(notes_.begin(), freqs.begin(), freqs.end());
    }
    wake_.notify_all();
}

void InstrumentBanks::load(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        wantedfont_ = path;
    }
    wake_.notify_all();
}

void InstrumentBanks::waitidle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock,
               [&] { return !busy_ && notes_.empty() && !presetwanted_ && wantedfont_ == loadedfont_; });
}

void InstrumentBanks::run() {
    std::unique_lock lock(mutex_);
    std::shared_ptr<NoteBank> selectedfor;  // the bank the synth's instrument was chosen for
    while (true) {
        wake_.wait(lock, [&] {
            return stopping_ || wantedfont_ != loadedfont_ || presetwanted_ || (!notes_.empty() && synth_);
        });
        if (stopping_) return;
        busy_ = true;
        if (wantedfont_ != loadedfont_) {
            const std::string path = wantedfont_;
            lock.unlock();
            std::string error;
            std::unique_ptr<SoundFontSynth> synth = SoundFontSynth::open(path, samplerate_, error);
            lock.lock();
            const Loaded loaded = loaded_;
            const Failed failed = failed_;
            lock.unlock();
            if (synth && loaded) loaded(path, synth->presets());
            if (!synth && failed) failed(path, error);
            lock.lock();
            synth_ = std::move(synth);
            loadedfont_ = path;
            loaderror_ = error;
            selectedfor.reset();
            if (!synth_) {
                // Nothing can be rendered from it: the bank stays empty (its notes play as sines).
                notes_.clear();
                presetwanted_ = false;
            }
        } else if (presetwanted_ && !synth_) {
            // The font could not be loaded: said again for the instrument asked of it.
            presetwanted_ = false;
            notes_.clear();
            const std::string font = loadedfont_, error = loaderror_;
            const Failed failed = failed_;
            lock.unlock();
            if (failed) failed(font, error);
            lock.lock();
        } else if (presetwanted_) {
            const Preset preset = wantedpreset_;
            const std::shared_ptr<NoteBank> bank = bank_;
            presetwanted_ = false;
            const Failed failed = failed_;
            const std::string font = loadedfont_;
            lock.unlock();
            const bool selected = synth_->select(preset.bank, preset.program);
            if (!selected && failed)
                failed(font, "The SoundFont " + font + " has no instrument at bank " +
                                 std::to_string(preset.bank) + ", program " + std::to_string(preset.program) +
                                 ".");
            lock.lock();
            selectedfor = selected ? bank : nullptr;
            if (!selected && bank_ == bank) notes_.clear();
        } else if (!notes_.empty()) {
            const std::int32_t freq = notes_.front();
            notes_.pop_front();
            const std::shared_ptr<NoteBank> bank = bank_;
            if (bank && bank == selectedfor && !bank->has(freq)) {
                lock.unlock();
                std::vector<float> samples = synth_->note(freq);
                bank->add(freq, std::move(samples));
                lock.lock();
            }
        }
        busy_ = false;
        idle_.notify_all();
    }
}

std::shared_ptr<const NoteBank> rendernotes(SoundFontSynth& synth, const std::vector<std::int32_t>& freqs) {
    auto bank = std::make_shared<NoteBank>(synth.samplerate());
    for (const std::int32_t freq : freqs)
        if (!bank->has(freq)) bank->add(freq, synth.note(freq));
    return bank;
}
