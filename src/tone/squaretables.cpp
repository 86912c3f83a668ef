#include "squaretables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const SquareTables& SquareTables::get() {
    static const SquareTables tables;
    return tables;
}

SquareTables::SquareTables() : values_(std::size_t(maxHarmonics) * (size + 1)) {
    // Scaled so that the square peaks (with the ripple of its cut series) a little under
    // the sine's amplitude.
    constexpr double gain = 0.85 * 4.0 / std::numbers::pi / 1.18;
    std::vector<double> sum(size + 1, 0.0);
    for (int n = 0; n < maxHarmonics; ++n) {
        const int k = 2 * n + 1;
        for (int i = 0; i <= size; ++i)
            sum[std::size_t(i)] += std::sin(2.0 * std::numbers::pi * k * (i % size) / size) / k;
        float* table = values_.data() + std::size_t(n) * (size + 1);
        for (int i = 0; i <= size; ++i) table[i] = static_cast<float>(sum[std::size_t(i)] * gain);
    }
}

const float* SquareTables::table(int oddHarmonics) const {
    const int n = std::clamp(oddHarmonics, 1, maxHarmonics) - 1;
    return values_.data() + std::size_t(n) * (size + 1);
}
