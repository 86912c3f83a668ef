#include "wavbytes.h"

#include <cmath>

namespace {
void putlittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}
}  // namespace

std::int16_t pcm16(float sample) {
    // As libsndfile converts with clipping: to 32 bits, rounded to nearest, then the upper half.
    const double scaled = static_cast<double>(sample) * 2147483648.0;
    std::int32_t wide;
    if (scaled >= 2147483647.0)
        wide = 2147483647;
    else if (scaled <= -2147483648.0)
        wide = -2147483647 - 1;
    else
        wide = static_cast<std::int32_t>(std::lrint(scaled));
    return static_cast<std::int16_t>(wide >> 16);
}

std::string wavbytes(const std::vector<float>& samples, int samplerate) {
    const auto datasize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + datasize);
    out += "RIFF";
    putlittle(out, 36 + datasize, 4);
    out += "WAVEfmt ";
    putlittle(out, 16, 4);  // the format chunk's size
    putlittle(out, 1, 2);   // PCM
    putlittle(out, 1, 2);   // one channel
    putlittle(out, static_cast<std::uint32_t>(samplerate), 4);
    putlittle(out, static_cast<std::uint32_t>(samplerate) * 2, 4);  // bytes a second
    putlittle(out, 2, 2);                                           // bytes a frame
    putlittle(out, 16, 2);                                          // bits a sample
    out += "data";
    putlittle(out, datasize, 4);
    for (const float sample : samples) putlittle(out, static_cast<std::uint16_t>(pcm16(sample)), 2);
    return out;
}
