#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QFileDevice;

// Writes 16-bit PCM mono WAV files, streamed, and replaced atomically: a file that could not
// be written whole is never left behind.
class WavWriter {
public:
    WavWriter(const QString& path, int sampleRate);
    // A WAV stream on standard output, which cannot be rewound: its length is declared in
    // the header up front, and commit() fails unless exactly that many samples came.
    static std::unique_ptr<WavWriter> tostdout(int sampleRate, std::uint64_t samples);
    ~WavWriter();
    bool isopen() const;
    // Samples are -1..1; values outside are clipped.
    bool write(const float* samples, std::size_t count);
    bool commit();  // completes the header and puts the file in place
    QString error() const;

private:
    WavWriter(int sampleRate, std::uint64_t declaredSamples);

    std::unique_ptr<QFileDevice> file_;
    int sampleRate_;
    bool streaming_ = false;
    std::uint64_t declared_ = 0;
    std::uint64_t samples_ = 0;
    bool failed_ = false;
};
