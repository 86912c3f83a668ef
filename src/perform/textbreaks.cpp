#include "textbreaks.h"

std::u16string astextboxholds(const std::u16string& text) {
    std::u16string held;
    held.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\r' || ch == u'\n' || ch == u'\u2028' || ch == u'\u2029') {
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            held += u"\r\n";
        } else {
            held += ch;
        }
    }
    return held;
}
