#include "silences.h"

#include <algorithm>
#include <cmath>

namespace {
double ms(std::size_t sample, int rate) { return sample * 1000.0 / rate; }

// The threshold is half a 16-bit step, so a sample of 1/32768 already counts as sound.
bool zero(float sample) { return std::fabs(sample) < 0.5f / 32768.0f; }

// Every run of zeros between the first and the last sound, with its start and end sample.
template <typename Visit>
void zeroruns(const Capture& capture, Visit visit) {
    const std::vector<float>& s = capture.samples;
    std::size_t i = 0;
    while (i < s.size() && zero(s[i])) ++i;
    while (i < s.size()) {
        while (i < s.size() && !zero(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && zero(s[i])) ++i;
        // A run that reaches the end has no sound after it and is not reported: of 0 0 5 0 0 7 0
        // only samples 3 to 5 are visited.
        if (i < s.size()) visit(start, i);
    }
}
}  // namespace

std::vector<SilentRun> silentruns(const Capture& capture, double minms) {
    std::vector<SilentRun> runs;
    zeroruns(capture, [&](std::size_t start, std::size_t end) {
        if (ms(end - start, capture.samplerate) >= minms)
            runs.push_back({ms(start, capture.samplerate), ms(end, capture.samplerate)});
    });
    return runs;
}

std::vector<double> onsetsaftersilence(const Capture& capture, double minsilencems) {
    std::vector<double> onsets;
    const auto first =
        std::find_if(capture.samples.begin(), capture.samples.end(), [](float v) { return !zero(v); });
    if (first == capture.samples.end()) return onsets;
    onsets.push_back(ms(static_cast<std::size_t>(first - capture.samples.begin()), capture.samplerate));
    for (const SilentRun& run : silentruns(capture, minsilencems)) onsets.push_back(run.endms);
    return onsets;
}

std::vector<SilentRun> holesof(const Capture& capture) {
    std::vector<SilentRun> holes;
    for (const SilentRun& run : silentruns(capture, shortestholems)) {
        if (run.endms - run.startms < shortestrealsilencems) holes.push_back(run);
    }
    return holes;
}

OnsetFit fitonsets(const std::vector<double>& measuredms, const std::vector<double>& idealms) {
    OnsetFit fit;
    const std::size_t n = std::min(measuredms.size(), idealms.size());
    if (n == 0) return fit;
    std::vector<double> offsets(n);
    for (std::size_t i = 0; i < n; ++i) offsets[i] = measuredms[i] - idealms[i];
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    fit.offsetms = sorted[n / 2];
    for (double offset : offsets) fit.deviationsms.push_back(offset - fit.offsetms);
    std::vector<double> absolute;
    for (double d : fit.deviationsms) absolute.push_back(std::fabs(d));
    std::sort(absolute.begin(), absolute.end());
    fit.medianms = absolute[n / 2];
    fit.p95Ms = absolute[std::min(n - 1, static_cast<std::size_t>(std::ceil(0.95 * n)) - 1)];
    fit.maxms = absolute.back();
    return fit;
}
