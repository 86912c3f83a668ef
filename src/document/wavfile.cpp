/*
 * Turns float samples into 16-bit mono PCM behind a 44-byte header, in one of two modes. For a
 * path, the header first goes out with a length of zero, and commit() rewinds to write the real
 * one before the QSaveFile takes its final name. Standard output cannot be rewound, so its header
 * carries the declared length from the start. Both constructors and write() record trouble in
 * failed_, which is never cleared: every later write() or commit() then returns false.
 */
#include "wavfile.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int headerBytes = 44;
// Taking off all 44 bytes, not just the 36 that header() adds to the size field, keeps 36 +
// dataBytes from wrapping in 32 bits.
constexpr std::uint64_t maxDataBytes = 0xFFFFFFFFull - headerBytes;  // the RIFF size field's limit

// One second at 48000 Hz has 96000 data bytes: the size field holds 96036 and the byte rate is
// 96000.
QByteArray header(int sampleRate, std::uint32_t dataBytes) {
    QByteArray h(headerBytes, '\0');
    char* p = h.data();
    auto put32 = [](char* at, std::uint32_t v) { qToLittleEndian<quint32>(v, at); };
    auto put16 = [](char* at, std::uint16_t v) { qToLittleEndian<quint16>(v, at); };
    std::memcpy(p, "RIFF", 4);
    put32(p + 4, 36 + dataBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16);
    put16(p + 20, 1);  // PCM
    put16(p + 22, 1);  // mono
    put32(p + 24, static_cast<std::uint32_t>(sampleRate));
    put32(p + 28, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(p + 32, 2);
    put16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    put32(p + 40, dataBytes);
    return h;
}
}  // namespace

WavWriter::WavWriter(const QString& path, int sampleRate)
    : file_(std::make_unique<QSaveFile>(path)), sampleRate_(sampleRate) {
    // Unbuffered: every failed write is seen where it happens (see writetextfile).
    failed_ = !file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
              file_->write(header(sampleRate_, 0)) != headerBytes;
}

WavWriter::WavWriter(int sampleRate, std::uint64_t declaredSamples)
    : file_(std::make_unique<QFile>()),
      sampleRate_(sampleRate),
      streaming_(true),
      declared_(declaredSamples) {
    // The length is tested first, so a declared length over the limit leaves standard output
    // untouched.
    failed_ = declared_ * 2 > maxDataBytes ||
              !static_cast<QFile&>(*file_).open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
              file_->write(header(sampleRate_, static_cast<std::uint32_t>(declared_ * 2))) != headerBytes;
}

std::unique_ptr<WavWriter> WavWriter::tostdout(int sampleRate, std::uint64_t samples) {
    return std::unique_ptr<WavWriter>(new WavWriter(sampleRate, samples));
}

// A successful commit() closes the file, so one still open here was not completed and is dropped.
// The stream mode holds a plain QFile, for which the cast would be invalid.
WavWriter::~WavWriter() {
    if (!streaming_ && file_->isOpen()) static_cast<QSaveFile&>(*file_).cancelWriting();
}

bool WavWriter::isopen() const { return !failed_; }

bool WavWriter::write(const float* samples, std::size_t count) {
    if (failed_) return false;
    // A block that would pass the limit or the declared count is refused whole, before any of it
    // is converted.
    if ((samples_ + count) * 2 > maxDataBytes || (streaming_ && samples_ + count > declared_)) {
        failed_ = true;
        return false;
    }
    std::vector<qint16> pcm(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float scaled = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
        // The cast truncates toward zero, so half a step is added away from zero first: 0.5 scales
        // to 16383.5 and becomes 16384, -0.5 becomes -16384. Full scale is 32767 either way.
        pcm[i] = qToLittleEndian<qint16>(static_cast<qint16>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f)));
    }
    const qint64 bytes = static_cast<qint64>(count * 2);
    failed_ = file_->write(reinterpret_cast<const char*>(pcm.data()), bytes) != bytes;
    samples_ += count;
    return !failed_;
}

bool WavWriter::commit() {
    if (failed_) return false;
    if (streaming_) return samples_ == declared_ && file_->flush();
    const QByteArray complete = header(sampleRate_, static_cast<std::uint32_t>(samples_ * 2));
    if (!file_->seek(0) || file_->write(complete) != headerBytes || !file_->flush()) return false;
    return static_cast<QSaveFile&>(*file_).commit();
}

QString WavWriter::error() const { return file_->errorString(); }
