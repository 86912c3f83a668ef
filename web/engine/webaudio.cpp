// The sound of the page, in its audio worklet: tunes on the sequencer Go! uses on the desktop,
// and the typed keys' tones on a synthesiser of their own, mixed into one output.

#include <array>
#include <memory>
#include <vector>

#include "tone/tuneplayer.h"
#include "webabi.h"

namespace {
// The keys' tones in the order asked for; one joined to the last begins where it ends, any
// other at once.
class KeyTones final : public SynthToneSource {
public:
    void push(const SynthTone& tone) {
        if (count_ == ring_.size()) return;  // far more than any hand plays ahead
        ring_[(first_ + count_++) % ring_.size()] = tone;
    }
    const SynthTone* peek() override { return count_ ? &ring_[first_] : nullptr; }
    void pop() override {
        first_ = (first_ + 1) % ring_.size();
        --count_;
    }
    bool empty() const { return count_ == 0; }

private:
    std::array<SynthTone, 1024> ring_{};
    std::size_t first_ = 0, count_ = 0;
};

struct WebAudio {
    explicit WebAudio(int rate) : player(rate, 0), keys(rate), mix(4096), keymix(4096) {}
    TunePlayer player;
    ToneSynth keys;
    KeyTones queue;
    std::vector<float> mix, keymix;
};

std::unique_ptr<WebAudio> audio;

std::shared_ptr<const Tune> tuneof(const std::int32_t* steps, std::size_t count) {
    auto tune = std::make_shared<Tune>();
    tune->reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tune->push_back({steps[3 * i], std::chrono::microseconds(steps[3 * i + 1]),
                         std::chrono::microseconds(steps[3 * i + 2])});
    return tune;
}
}  // namespace

ZIRPEL_EXPORT void zp_audioopen(int samplerate) { audio = std::make_unique<WebAudio>(samplerate); }

ZIRPEL_EXPORT void zp_audiobeep(std::int32_t freqhz, std::int32_t durationms, int chained) {
    if (!audio) return;
    SynthTone tone;
    tone.freqhz = freqhz;
    tone.lengthsamples = std::int64_t(durationms) * audio->keys.samplerate() / 1000;
    tone.chained = chained != 0 && !(audio->queue.empty() && audio->keys.silent());
    tone.startsample = audio->keys.sampleposition();
    audio->queue.push(tone);
}

// Starts a tune where the next block begins; returns that sample.
ZIRPEL_EXPORT double zp_audioplaytune(const std::int32_t* steps, std::size_t count) {
    if (!audio) return -1;
    return static_cast<double>(audio->player.start(tuneof(steps, count), audio->player.position()));
}

ZIRPEL_EXPORT void zp_audioretune(const std::int32_t* steps, std::size_t count, const std::int32_t* rounds,
                                  std::size_t roundcount) {
    if (!audio) return;
    audio->player.retune(tuneof(steps, count), audio->player.position(),
                         roundcount ? tuneof(rounds, roundcount) : nullptr);
}

ZIRPEL_EXPORT void zp_audiosetloop(int on) {
    if (audio) audio->player.setloop(on != 0);
}

ZIRPEL_EXPORT void zp_audiostop() {
    if (audio) audio->player.stop(audio->player.position());
}

ZIRPEL_EXPORT void zp_audiosetvoice(int voice) {
    if (!audio) return;
    const Voice chosen = voice == 1 ? Voice::Square : Voice::Sine;
    audio->player.setvoice(chosen);
    audio->keys.setvoice(chosen);
}

// Renders the next `count` samples (at most 4096) and returns where they are.
ZIRPEL_EXPORT const float* zp_audiorender(int count) {
    if (!audio || count <= 0 || count > 4096) return nullptr;
    audio->player.render(audio->mix.data(), count);
    audio->keys.render(audio->keymix.data(), count, audio->queue, false);
    for (int i = 0; i < count; ++i) audio->mix[std::size_t(i)] += audio->keymix[std::size_t(i)];
    return audio->mix.data();
}
