#include "tunefile.h"

#include "perform/offlineplayback.h"

bool writetunefile(const std::u16string& text, Mode mode, const QString& path, AudioFormat format,
                   QString& error) {
    AudioWriter writer(path, format, tunefileRate);
    const bool written = writer.isopen() &&
                         renderoffline(text, mode, tunefileRate,
                                       [&](const float* samples, std::size_t count) {
                                           return writer.write(samples, count);
                                       }) &&
                         writer.commit();
    if (!written) error = writer.error();
    return written;
}
