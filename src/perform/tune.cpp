#include "tune.h"

#include <algorithm>

#include "controls.h"

int clamptempo(int percent) { return std::clamp(percent, slowesttempo, fastesttempo); }

std::chrono::microseconds stepduration(char16_t ch, int tempopercent) {
    const std::chrono::microseconds plain =
        iswholestep(ch) ? std::chrono::milliseconds(notedurationms) : tickinterval;
    // Rounded to the nearest microsecond; at the plain tempo exact.
    const std::int64_t percent = clamptempo(tempopercent);
    return std::chrono::microseconds((plain.count() * plaintempo + percent / 2) / percent);
}

std::chrono::microseconds beatduration(int tempopercent) { return 4 * stepduration(u'q', tempopercent); }

Tune clicktrack(int tempopercent) {
    const std::chrono::microseconds step = stepduration(u'q', tempopercent);
    Tune beat(4, ToneStep{restfreqhz, step});
    beat.front().beat = std::chrono::microseconds(0);
    return beat;
}

Tune tunesteps(const std::u16string& text, const Tuning& tuning, int tempopercent, bool beats) {
    Tune tune;
    tune.reserve(text.size());
    // Beats are counted on the plain timeline, where they fall every 400 ms whatever the
    // tempo; a step of at most 100 ms holds one at most.
    const std::chrono::microseconds plainbeat = beatduration(plaintempo);
    std::chrono::microseconds plainat{0};
    for (char16_t ch : text) {
        // Each character is one pass: raised for a capital, then back to the base.
        Tuning pass = tuning;
        pass.resetbase();
        if (iscapital(ch)) pass.raisebase();
        const char16_t lower = lowercase(ch);
        const std::chrono::microseconds length = stepduration(ch, tempopercent);
        if (degreeof(lower) >= 0)
            tune.push_back({pass.notefreq(lower), length});
        else if (lower == u' ')
            tune.push_back({restfreqhz, length});
        else
            tune.push_back({0, length});
        const std::chrono::microseconds plainlength = stepduration(ch);
        const std::chrono::microseconds nextbeat =
            (plainat + plainbeat - std::chrono::microseconds(1)) / plainbeat * plainbeat;
        if (beats && nextbeat < plainat + plainlength) {
            const auto into = nextbeat - plainat;
            tune.back().beat = std::chrono::microseconds(
                (into.count() * plaintempo + clamptempo(tempopercent) / 2) / clamptempo(tempopercent));
        }
        plainat += plainlength;
    }
    return tune;
}
