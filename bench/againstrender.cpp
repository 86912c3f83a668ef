#include "againstrender.h"

#include <algorithm>
#include <cmath>

namespace {
// One step of 16-bit sound: what the recording can still tell from silence.
constexpr float quantum = 1.0f / 32768.0f;

long firstsound(const std::vector<float>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) >= quantum) return long(i);
    return -1;
}
}  // namespace

RenderMatch matchonsets(const Capture& recorded, const std::vector<float>& rendered,
                        const std::vector<double>& onsetsms, double searchms) {
    RenderMatch match;
    const int rate = recorded.samplerate;
    const std::vector<float>& rec = recorded.samples;
    const long firstrecorded = firstsound(rec), firstrendered = firstsound(rendered);
    if (firstrecorded < 0 || firstrendered < 0) return match;
    // A window from just before the onset into its note: the note before it (still ringing,
    // or ended) and the new one's attack make it unlike any other place.
    const long before = rate / 1000, after = rate / 50, search = long(searchms * rate / 1000);
    long lag = firstrecorded - firstrendered;
    for (const double onset : onsetsms) {
        const long at = std::lround(onset * rate / 1000.0);
        const long from = std::max(at - before, 0L), to = at + after;
        if (to > long(rendered.size())) break;
        double renderedenergy = 0;
        for (long k = from; k < to; ++k)
            renderedenergy += double(rendered[std::size_t(k)]) * rendered[std::size_t(k)];
        double best = -2;
        long bestlag = lag;
        for (long candidate = lag - search; candidate <= lag + search; ++candidate) {
            if (from + candidate < 0 || to + candidate > long(rec.size())) continue;
            double product = 0, energy = 0;
            for (long k = from; k < to; ++k) {
                const double x = rec[std::size_t(k + candidate)];
                product += x * rendered[std::size_t(k)];
                energy += x * x;
            }
            const double correlation =
                energy > 0 && renderedenergy > 0 ? product / std::sqrt(energy * renderedenergy) : -1;
            if (correlation > best) best = correlation, bestlag = candidate;
        }
        if (best < -1) break;  // the recording ended
        lag = bestlag;
        match.foundms.push_back(onset + lag * 1000.0 / rate);
        match.worstcorrelation = std::min(match.worstcorrelation, best);
    }
    return match;
}

std::vector<SilentRun> holesagainst(const Capture& recorded, const std::vector<float>& rendered,
                                    const std::vector<double>& onsetsms, const RenderMatch& match) {
    std::vector<SilentRun> holes;
    if (match.foundms.empty()) return holes;
    const int rate = recorded.samplerate;
    for (const SilentRun& run : silentruns(recorded, shortestholems)) {
        // The lag of the last onset heard before the run.
        std::size_t n = 0;
        while (n + 1 < match.foundms.size() && match.foundms[n + 1] <= run.startms) ++n;
        const double lagms = match.foundms[n] - onsetsms[n];
        // A millisecond in from each end: where the recording's silence is the render's too,
        // a sound's first or last sample may fall either side of it.
        const long from = std::lround((run.startms - lagms + 1.0) * rate / 1000.0);
        const long to = std::lround((run.endms - lagms - 1.0) * rate / 1000.0);
        float loudest = 0;
        for (long i = std::max(from, 0L); i < std::min(to, long(rendered.size())); ++i)
            loudest = std::max(loudest, std::fabs(rendered[std::size_t(i)]));
        if (loudest >= 2 * quantum) holes.push_back(run);
    }
    return holes;
}
