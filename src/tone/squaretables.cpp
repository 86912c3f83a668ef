#include "squaretables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const SquareTables& SquareTables::get() {
    static const SquareTables tables;
    return tables;
}

SquareTables::SquareTables() : values_(std::size_t(maxharmonics) * (size + 1)) {
    // Scaled so that the square peaks (with the ripple of its cut series) a little under
    // the sine's amplitude.
    constexpr double gain = 0.85 * 4.0 / std::numbers::pi / 1.18;
    // sin(2 pi k i / size) is one period's sine at (k i) mod size: computed once, looked up.
    std::vector<double> sine(size);
    for (int i = 0; i < size; ++i) sine[std::size_t(i)] = std::sin(2.0 * std::numbers::pi * i / size);
    std::vector<double> sum(size + 1, 0.0);
    for (int n = 0; n < maxharmonics; ++n) {
        const int k = 2 * n + 1;
        const double weight = 1.0 / k;
        for (int i = 0; i <= size; ++i) sum[std::size_t(i)] += sine[std::size_t((k * i) % size)] * weight;
        float* table = values_.data() + std::size_t(n) * (size + 1);
        for (int i = 0; i <= size; ++i) table[i] = static_cast<float>(sum[std::size_t(i)] * gain);
    }
}

const float* SquareTables::table(int oddharmonics) const {
    const int n = std::clamp(oddharmonics, 1, maxharmonics) - 1;
    return values_.data() + std::size_t(n) * (size + 1);
}
