#include "offlineplayback.h"

#include <vector>

#include "tone/tuneplayer.h"
#include "tune.h"

bool renderoffline(const std::u16string& text, Mode mode, Voice voice, int sampleRate,
                   const std::function<bool(const float*, std::size_t)>& sink) {
    Tuning tuning;
    tuning.applymode(mode);
    auto tune = std::make_shared<const Tune>(tunesteps(text, tuning));
    // The player Go! uses, started at the first sample and never taken back.
    TunePlayer player(sampleRate, 0);
    player.setvoice(voice);
    player.start(tune, 0);
    std::int64_t length = 0;
    for (const ToneStep& step : *tune) length += std::int64_t(step.durationMs) * sampleRate / 1000;
    // The last note's release follows its end.
    length += std::int64_t(ToneSynth::rampMs * sampleRate / 1000) + 1;
    std::vector<float> block(4096);
    for (std::int64_t done = 0; done < length;) {
        const int n = static_cast<int>(std::min<std::int64_t>(length - done, std::int64_t(block.size())));
        player.render(block.data(), n);
        if (!sink(block.data(), static_cast<std::size_t>(n))) return false;
        done += n;
    }
    return true;
}
