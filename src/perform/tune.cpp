#include "tune.h"

#include "controls.h"

namespace {
bool isupper(char16_t ch) { return ch >= u'A' && ch <= u'Z'; }
char16_t lowercase(char16_t ch) { return isupper(ch) ? ch - u'A' + u'a' : ch; }
bool sounds(char16_t ch) { return degreeof(lowercase(ch)) >= 0 || ch == u' '; }
}  // namespace

std::int32_t stepdurationMs(char16_t ch) {
    return sounds(ch) ? notedurationMs : static_cast<std::int32_t>(tickinterval.count());
}

Tune tunesteps(const std::u16string& text, const Tuning& tuning) {
    Tune tune;
    tune.reserve(text.size());
    for (char16_t ch : text) {
        // Each character is one pass: raised for a capital, then back to the base.
        Tuning pass = tuning;
        pass.resetbase();
        if (isupper(ch)) pass.raisebase();
        const char16_t lower = lowercase(ch);
        if (degreeof(lower) >= 0)
            tune.push_back({pass.notefreq(lower), notedurationMs});
        else if (lower == u' ')
            tune.push_back({restfreqHz, notedurationMs});
        else
            tune.push_back({0, stepdurationMs(ch)});
    }
    return tune;
}
