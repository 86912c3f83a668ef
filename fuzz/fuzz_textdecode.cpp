// Any bytes decode to a text without crashing, and a text read from valid UTF-8 is written
// back to exactly the same bytes.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "document/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = decodetext(bytes);
    if (bytes.isValidUtf8() && encodetext(text) != bytes) std::abort();
    // Whatever was decoded is kept through a save and an open.
    if (decodetext(encodetext(text)) != text && !text.contains(QChar::ReplacementCharacter)) std::abort();
    return 0;
}
