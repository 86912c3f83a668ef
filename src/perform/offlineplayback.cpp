#include "offlineplayback.h"

#include "performer.h"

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
