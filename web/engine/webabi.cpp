#include "webabi.h"

#include <cstdlib>

namespace {
std::string result;
}

void setresult(std::string bytes) { result = std::move(bytes); }

std::u16string textat(const char16_t* text, std::size_t length) {
    return text && length ? std::u16string(text, length) : std::u16string();
}

// Memory the page writes texts and tunes into; it frees what it allocated.
ZIRPEL_EXPORT void* zp_alloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
ZIRPEL_EXPORT void zp_free(void* memory) { std::free(memory); }
ZIRPEL_EXPORT const char* zp_resultbytes() { return result.data(); }
ZIRPEL_EXPORT std::size_t zp_resultsize() { return result.size(); }

std::string utf8of(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;  // a lone half of a pair
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
