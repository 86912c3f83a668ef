#include "offlineplayback.h"

#include <vector>

#include "performer.h"
#include "tone/tonesynth.h"

namespace {

class VirtualTones : public ToneService {
public:
    explicit VirtualTones(const std::function<void(std::int32_t, std::int32_t)>& emit) : emit_(emit) {}
    void Beep(std::int32_t freqHz, std::int32_t durationMs) override {
        ++calls;
        emit_(freqHz, durationMs);
    }
    int calls = 0;

private:
    const std::function<void(std::int32_t, std::int32_t)>& emit_;
};

class NoKeys : public KeyStateService {
public:
    std::int16_t GetKeyState(std::int32_t) override { return 0; }
};

class FixedText : public TextBox {
public:
    explicit FixedText(std::u16string text) : text_(std::move(text)) {}
    std::u16string text() const override { return text_; }
    void setText(const std::u16string& text) override { text_ = text; }

private:
    std::u16string text_;
};

// Feeds the offline timeline to the synthesiser one tone at a time, all joined end to end.
class TimelineSource : public SynthToneSource {
public:
    SynthTone tone;
    bool pending = false;
    const SynthTone* peek() override { return pending ? &tone : nullptr; }
    void pop() override { pending = false; }
};

class Switch : public TickTimer {
public:
    void setEnabled(bool on) override { on_ = on; }
    bool isEnabled() const override { return on_; }

private:
    bool on_ = false;
};
}  // namespace

void playoffline(const std::u16string& text, Mode mode,
                 const std::function<void(std::int32_t, std::int32_t)>& emit) {
    Tuning tuning;
    tuning.applymode(mode);
    VirtualTones tones(emit);
    NoKeys keys;
    FixedText box(text);
    Switch play, record;
    Performer performer(tuning, tones, keys, box, play, record);
    performer.go();
    while (play.isEnabled()) {
        const int before = tones.calls;
        performer.playtick();
        // A tick that sounded nothing lasts one interval; the last one only ends the tune.
        if (tones.calls == before && play.isEnabled())
            emit(0, static_cast<std::int32_t>(tickinterval.count()));
    }
}

bool renderoffline(const std::u16string& text, Mode mode, int sampleRate,
                   const std::function<bool(const float*, std::size_t)>& sink) {
    ToneSynth synth(sampleRate);
    TimelineSource source;
    std::vector<float> block;
    bool ok = true;
    auto render = [&](std::int64_t samples) {
        block.resize(static_cast<std::size_t>(samples));
        synth.render(block.data(), static_cast<int>(samples), source, false);
        ok = ok && sink(block.data(), block.size());
    };
    playoffline(text, mode, [&](std::int32_t freqHz, std::int32_t durationMs) {
        if (!ok) return;
        source.tone = {freqHz, std::int64_t(durationMs) * sampleRate / 1000, 0, true};
        source.pending = true;
        render(source.tone.lengthSamples);
    });
    if (ok) render(std::int64_t(ToneSynth::rampMs * sampleRate / 1000) + 1);  // the last release
    return ok;
}
