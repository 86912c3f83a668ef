#include "tune.h"

#include <algorithm>

#include "controls.h"

namespace {
bool isupper(char16_t ch) { return ch >= u'A' && ch <= u'Z'; }
char16_t lowercase(char16_t ch) { return isupper(ch) ? ch - u'A' + u'a' : ch; }
bool sounds(char16_t ch) { return degreeof(lowercase(ch)) >= 0 || ch == u' '; }
}  // namespace

int clamptempo(int percent) { return std::clamp(percent, slowesttempo, fastesttempo); }

std::chrono::microseconds stepduration(char16_t ch, int tempoPercent) {
    const std::chrono::microseconds plain = sounds(ch) ? std::chrono::milliseconds(notedurationMs) : tickinterval;
    // Rounded to the nearest microsecond; at the plain tempo exact.
    const std::int64_t percent = clamptempo(tempoPercent);
    return std::chrono::microseconds((plain.count() * plaintempo + percent / 2) / percent);
}

std::chrono::microseconds beatduration(int tempoPercent) { return 4 * stepduration(u'q', tempoPercent); }

Tune tunesteps(const std::u16string& text, const Tuning& tuning, int tempoPercent) {
    Tune tune;
    tune.reserve(text.size());
    for (char16_t ch : text) {
        // Each character is one pass: raised for a capital, then back to the base.
        Tuning pass = tuning;
        pass.resetbase();
        if (isupper(ch)) pass.raisebase();
        const char16_t lower = lowercase(ch);
        const std::chrono::microseconds length = stepduration(ch, tempoPercent);
        if (degreeof(lower) >= 0)
            tune.push_back({pass.notefreq(lower), length});
        else if (lower == u' ')
            tune.push_back({restfreqHz, length});
        else
            tune.push_back({0, length});
    }
    return tune;
}
