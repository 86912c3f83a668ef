#include "tunefile.h"

#include "perform/offlineplayback.h"

bool writetunefile(const std::u16string& text, Mode mode, Voice voice, const QString& path, AudioFormat format,
                   QString& error) {
    AudioWriter writer(path, format, tunefileRate);
    const bool written = writer.isopen() &&
                         renderoffline(text, mode, voice, tunefileRate,
                                       [&](const float* samples, std::size_t count) {
                                           return writer.write(samples, count);
                                       }) &&
                         writer.commit();
    if (!written) error = writer.error();
    return written;
}
