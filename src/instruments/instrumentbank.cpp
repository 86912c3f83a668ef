/*
 * Loads SoundFonts and renders instrument notes on one worker thread, so that callers need not
 * wait. choose(), want() and load() only record wishes under mutex_ and wake run(), which does one
 * job a pass: font first, then preset, then a single note. It releases the lock for the slow part
 * of each job. Results come back through the NoteBank that choose() returned, which fills up
 * afterwards, and through the listeners, which are called on the worker thread.
 */
#include "instrumentbank.h"

#include <algorithm>

#include "soundfontsynth.h"

// The thread may enter run() at once, so the members run() uses must be declared ahead of thread_
// in the class.
InstrumentBanks::InstrumentBanks(int sampleRate) : sampleRate_(sampleRate), thread_([this] { run(); }) {}

std::string InstrumentBanks::defaultfont() const {
    // Looked for once: the window asks each time its Voice menu changes.
    std::call_once(fontFound_, [this] { defaultFont_ = findsoundfont(); });
    return defaultFont_;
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

// The bank returned is still empty. Preset, bank and notes change under one lock, so the worker
// never pairs a new bank with an old preset; the previous bank's queued notes are discarded.
std::shared_ptr<const NoteBank> InstrumentBanks::choose(const std::string& path, const Preset& preset,
                                                        const std::vector<std::int32_t>& freqs) {
    auto bank = std::make_shared<NoteBank>(sampleRate_, preset);
    {
        std::lock_guard lock(mutex_);
        wantedFont_ = path;
        wantedPreset_ = preset;
        presetWanted_ = true;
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

// Asking for the font loaded last starts no work, even if that load failed, because loadedFont_
// records the path in both cases.
void InstrumentBanks::load(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        wantedFont_ = path;
    }
    wake_.notify_all();
}

void InstrumentBanks::waitidle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last note is popped before it is rendered, and busy_
    // covers that time.
    idle_.wait(lock, [&] { return !busy_ && notes_.empty() && !presetWanted_ && wantedFont_ == loadedFont_; });
}

void InstrumentBanks::run() {
    std::unique_lock lock(mutex_);
    std::shared_ptr<NoteBank> selectedFor;  // the bank the synth's instrument was chosen for
    while (true) {
        wake_.wait(lock, [&] {
            return stopping_ || wantedFont_ != loadedFont_ || presetWanted_ || (!notes_.empty() && synth_);
        });
        if (stopping_) return;
        busy_ = true;
        if (wantedFont_ != loadedFont_) {
            const std::string path = wantedFont_;
            lock.unlock();
            std::string error;
            std::unique_ptr<SoundFontSynth> synth = SoundFontSynth::open(path, sampleRate_, error);
            lock.lock();
            // The listeners are copied under the lock but called without it, so they can call
            // choose() or want() without deadlock. waitidle() would never return there, since
            // busy_ is still true.
            const Loaded loaded = loaded_;
            const Failed failed = failed_;
            lock.unlock();
            if (synth && loaded) loaded(path, synth->presets());
            if (!synth && failed) failed(path, error);
            lock.lock();
            synth_ = std::move(synth);
            // The path that was opened, not wantedFont_, which may have changed meanwhile: the two
            // then differ and the next pass loads the newer font.
            loadedFont_ = path;
            loadError_ = error;
            // An instrument selected in the old synth does not carry over: notes are not rendered
            // again until a preset is selected.
            selectedFor.reset();
            if (!synth_) {
                // Nothing can be rendered from it: the bank stays empty (its notes play as sines).
                notes_.clear();
                presetWanted_ = false;
            }
        } else if (presetWanted_ && !synth_) {
            // The font could not be loaded: said again for the instrument asked of it.
            presetWanted_ = false;
            notes_.clear();
            const std::string font = loadedFont_, error = loadError_;
            const Failed failed = failed_;
            lock.unlock();
            if (failed) failed(font, error);
            lock.lock();
        } else if (presetWanted_) {
            const Preset preset = wantedPreset_;
            const std::shared_ptr<NoteBank> bank = bank_;
            // Cleared before the lock is released, so that a choose() arriving during select()
            // sets it again and gets a pass of its own.
            presetWanted_ = false;
            const Failed failed = failed_;
            const std::string font = loadedFont_;
            lock.unlock();
            const bool selected = synth_->select(preset.bank, preset.program);
            if (!selected && failed)
                failed(font, "The SoundFont " + font + " has no instrument at bank " + std::to_string(preset.bank) +
                                 ", program " + std::to_string(preset.program) + ".");
            lock.lock();
            selectedFor = selected ? bank : nullptr;
            // If bank_ has changed, the queue belongs to a newer choice and must stay.
            if (!selected && bank_ == bank) notes_.clear();
        } else if (!notes_.empty()) {
            // One note a pass lets a new font, preset or urgent note go ahead of the rest of the
            // queue.
            const std::int32_t freq = notes_.front();
            notes_.pop_front();
            const std::shared_ptr<NoteBank> bank = bank_;
            // A note is popped without rendering if the synth is not set to this bank's instrument
            // or the bank already has it.
            if (bank && bank == selectedFor && !bank->has(freq)) {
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

// Does the same work in the caller's thread, with no queue: the bank is complete on return, and a
// repeated frequency is rendered once. The synth's instrument must be selected beforehand.
std::shared_ptr<const NoteBank> rendernotes(SoundFontSynth& synth, const std::vector<std::int32_t>& freqs) {
    auto bank = std::make_shared<NoteBank>(synth.sampleRate());
    for (const std::int32_t freq : freqs)
        if (!bank->has(freq)) bank->add(freq, synth.note(freq));
    return bank;
}
