#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tone/notebank.h"
#include "tone/services.h"

// Hands out banks whose notes are a flat 0.25, unlike any sine, and fails where told to.
class FakeInstruments : public InstrumentService {
public:
    std::string font = "/fonts/default.sf2";  // the system's font; empty: none
    std::string failing;                      // a font that cannot be loaded
    std::vector<Preset> presets = {{0, 0, "Grand Piano"}, {0, 19, "Church Organ"}, {8, 4, "Detuned EP"}};
    std::vector<std::pair<std::string, Preset>> chosen;
    std::vector<std::int32_t> wanted;
    Loaded loaded;
    Failed failed;

    std::string defaultfont() const override { return font; }
    void setlisteners(Loaded l, Failed f) override {
        loaded = std::move(l);
        failed = std::move(f);
    }
    std::shared_ptr<const NoteBank> choose(const std::string& path, const Preset& preset,
                                           const std::vector<std::int32_t>& freqs) override {
        chosen.emplace_back(path, preset);
        wanted = freqs;
        auto bank = std::make_shared<NoteBank>(48000);
        bank_ = bank;
        tell(path);
        return bank;
    }
    void want(const std::vector<std::int32_t>& freqs) override {
        wanted.insert(wanted.end(), freqs.begin(), freqs.end());
    }
    void load(const std::string& path) override { tell(path); }
    void waitidle() override {
        if (auto bank = bank_.lock())
            for (const std::int32_t f : wanted)
                if (!bank->has(f)) bank->add(f, std::vector<float>(4800, 0.25f));
    }

private:
    void tell(const std::string& path) {
        if (path == failing)
            failed(path, "The file " + path + " is not a SoundFont (.sf2 or .sf3).");
        else
            loaded(path, presets);
    }
    std::weak_ptr<NoteBank> bank_;
};
