#include "offlineplayback.h"

#include <algorithm>
#include <vector>

#include "tone/tuneplayer.h"
#include "tune.h"

bool renderoffline(const std::u16string& text, const Tuning& tuning, Voice voice, int samplerate,
                   const std::function<bool(const float*, std::size_t)>& sink, const NoteBank* bank,
                   int tempopercent) {
    return rendertune(std::make_shared<const Tune>(tunesteps(text, tuning, tempopercent)), voice, samplerate,
                      sink, bank);
}

bool rendertune(std::shared_ptr<const Tune> tune, Voice voice, int samplerate,
                const std::function<bool(const float*, std::size_t)>& sink, const NoteBank* bank) {
    // The player Go! uses, started at the first sample and never taken back.
    TunePlayer player(samplerate, 0);
    player.setvoice(voice, bank);
    player.start(tune, 0);
    std::int64_t length = 0;
    for (const ToneStep& step : *tune) length += samplesof(step.duration, samplerate);
    // The last note's release follows its end: a sine's ramp, or an instrument's own.
    std::int64_t release = std::int64_t(ToneSynth::rampms * samplerate / 1000) + 1;
    if (voice == Voice::Instrument && bank) {
        std::int64_t onset = 0;
        for (const ToneStep& step : *tune) {
            if (const NoteBank::Note note = bank->find(step.freqhz); note.samples)
                release = std::max(release, onset + note.length - length);
            onset += samplesof(step.duration, samplerate);
        }
    }
    length += release;
    std::vector<float> block(4096);
    for (std::int64_t done = 0; done < length;) {
        const int n = static_cast<int>(std::min<std::int64_t>(length - done, std::int64_t(block.size())));
        player.render(block.data(), n);
        if (!sink(block.data(), static_cast<std::size_t>(n))) return false;
        done += n;
    }
    return true;
}

std::vector<std::int32_t> tunefrequencies(const std::u16string& text, const Tuning& tuning) {
    std::vector<std::int32_t> freqs;
    for (const ToneStep& step : tunesteps(text, tuning)) {
        if (step.freqhz >= lowestaudiblehz &&
            std::find(freqs.begin(), freqs.end(), step.freqhz) == freqs.end())
            freqs.push_back(step.freqhz);
    }
    return freqs;
}
