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
