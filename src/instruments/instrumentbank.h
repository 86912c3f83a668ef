#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tone/services.h"

class SoundFontSynth;

// Fills note banks of SoundFont instruments on a thread of its own, so that neither the
// window nor the audio waits for FluidSynth: loading a font takes from tens of milliseconds
// (6 MB) to half a second (145 MB), a note a few milliseconds. The bank of a chosen
// instrument is handed out at once, empty; its notes come as they are rendered, the wanted
// ones first, and until a note is there the tone plays it as a sine.
class InstrumentBanks final : public InstrumentService {
public:
    explicit InstrumentBanks(int samplerate);
    ~InstrumentBanks() override;
    InstrumentBanks(const InstrumentBanks&) = delete;
    InstrumentBanks& operator=(const InstrumentBanks&) = delete;

    std::string defaultfont() const override;
    void setlisteners(Loaded loaded, Failed failed) override;
    // A preset the font lacks leaves the bank empty and says so through the listener.
    std::shared_ptr<const NoteBank> choose(const std::string& path, const Preset& preset,
                                           const std::vector<std::int32_t>& freqs) override;
    void want(const std::vector<std::int32_t>& freqs) override;
    void load(const std::string& path) override;
    void waitidle() override;

private:
    void run();

    const int samplerate_;
    mutable std::once_flag fontfound_;
    mutable std::string defaultfont_;
    Loaded loaded_;
    Failed failed_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    bool stopping_ = false;
    bool busy_ = false;
    std::string wantedfont_;
    Preset wantedpreset_;
    bool presetwanted_ = false;
    std::shared_ptr<NoteBank> bank_;         // the bank being filled
    std::deque<std::int32_t> notes_;         // its notes to render, first first
    std::string loadedfont_;                 // the font last loaded, or tried
    std::string loaderror_;                  // why it could not be
    std::unique_ptr<SoundFontSynth> synth_;  // filling thread
    std::thread thread_;
};

// The notes of `freqs` on the synth's chosen instrument, rendered into a bank at once on the
// caller's thread: for rendering a tune to a file.
std::shared_ptr<const NoteBank> rendernotes(SoundFontSynth& synth, const std::vector<std::int32_t>& freqs);
