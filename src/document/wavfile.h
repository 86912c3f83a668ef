#pragma once

#include <QString>
#include <functional>
#include <memory>

class QSaveFile;

// Writes 16-bit PCM mono WAV files, streamed, and replaced atomically: a file that could not
// be written whole is never left behind.
class WavWriter {
public:
    WavWriter(const QString& path, int sampleRate);
    ~WavWriter();
    bool isopen() const;
    // Samples are -1..1; values outside are clipped.
    bool write(const float* samples, std::size_t count);
    bool commit();  // completes the header and puts the file in place
    QString error() const;

private:
    std::unique_ptr<QSaveFile> file_;
    int sampleRate_;
    std::uint64_t samples_ = 0;
    bool failed_ = false;
};
