#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// The click a benchmark writes into a stream of its own at the moment it sends a key, so that
// one recording of the sink holds both the click and the program's answer.
namespace referenceclick {
constexpr int frames = 48;  // 1 ms at 48 kHz
constexpr float level = 0.9f;

// A square wave of 6 kHz.
inline std::vector<float> samples() {
    std::vector<float> click(frames);
    for (int i = 0; i < frames; ++i) click[std::size_t(i)] = (i / 4) % 2 ? -level : level;
    return click;
}

// Whether a click begins at sample i. It is told from the program's sound by its shape, not
// its level (an instrument's low notes peak as high): samples 4 apart differ by twice its
// level, for two of its periods at least (a stream that starts late may drop its beginning),
// which no voice's notes come near.
inline bool startsat(const std::vector<float>& s, std::size_t i) {
    if (i + frames + 4 > s.size() || std::fabs(s[i] - s[i + 4]) < 1.5f * level) return false;
    int alternating = 0;
    for (std::size_t j = i; j < i + frames - 4; ++j) alternating += std::fabs(s[j] - s[j + 4]) >= level;
    return alternating >= 16;
}

// The clicks of a recording in order, at least 50 ms apart.
inline std::vector<std::size_t> find(const std::vector<float>& s, int rate) {
    std::vector<std::size_t> clicks;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((clicks.empty() || i > clicks.back() + std::size_t(rate / 20)) && startsat(s, i))
            clicks.push_back(i);
    return clicks;
}
}  // namespace referenceclick
