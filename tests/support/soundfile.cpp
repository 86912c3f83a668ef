#include "soundfile.h"

#include <sndfile.h>

#include <QFile>

Capture readsoundfile(const QString& path) {
    Capture capture;
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) return capture;
    std::vector<float> frames(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t got;
    while ((got = sf_readf_float(file, frames.data(), 4096)) > 0) {
        for (sf_count_t i = 0; i < got; ++i)
            capture.samples.push_back(frames[std::size_t(i * info.channels)]);
    }
    sf_close(file);
    capture.samplerate = info.samplerate;
    return capture;
}
