#include "periodicity.h"

#include <algorithm>
#include <cmath>
#include <vector>

double periodicpitch(const float* samples, std::size_t count, int samplerate, double nearhz, double fromms,
                     double toms) {
    const double span = std::pow(2.0, 5.0 / 12.0);
    const std::size_t from = static_cast<std::size_t>(std::max(0.0, fromms) * samplerate / 1000);
    const std::size_t to = std::min(count, static_cast<std::size_t>(toms * samplerate / 1000));
    const std::size_t shortest =
        std::max<std::size_t>(2, static_cast<std::size_t>(samplerate / (nearhz * span)));
    const std::size_t longest = static_cast<std::size_t>(samplerate / (nearhz / span)) + 1;
    if (nearhz <= 0 || to <= from + 2 * longest) return 0.0;
    const std::size_t length = to - from - longest - 1;
    const float* x = samples + from;
    // The resemblance at each lag, one either side of the range for the parabola.
    std::vector<double> resemblance(longest + 2, -1.0);
    double energyhere = 0;
    for (std::size_t i = 0; i < length; ++i) energyhere += double(x[i]) * x[i];
    for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
        double product = 0, energythere = 0;
        for (std::size_t i = 0; i < length; ++i) {
            product += double(x[i]) * x[i + lag];
            energythere += double(x[i + lag]) * x[i + lag];
        }
        if (energyhere > 0 && energythere > 0)
            resemblance[lag] = product / std::sqrt(energyhere * energythere);
    }
    std::size_t best = shortest;
    for (std::size_t lag = shortest; lag <= longest; ++lag)
        if (resemblance[lag] > resemblance[best]) best = lag;
    if (resemblance[best] <= 0) return 0.0;
    const double a = resemblance[best - 1], b = resemblance[best], c = resemblance[best + 1];
    const double bend = a - 2 * b + c;
    const double shift = bend < 0 ? 0.5 * (a - c) / bend : 0.0;
    return samplerate / (double(best) + shift);
}
