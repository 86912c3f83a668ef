#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>

// The sound file formats a tune is shared in, written through libsndfile.
enum class AudioFormat { Wav, Flac, Ogg, Opus, Mp3 };

// Names and extensions: "wav", "flac", "ogg" (Vorbis), "opus", "mp3".
QStringList audioformatnames();
std::optional<AudioFormat> audioformatnamed(const QString& name);
std::optional<AudioFormat> audioformatofpath(const QString& path);  // by the extension
// File dialog filters, one a format: "WAV (*.wav)", ...
QStringList audioformatfilters();

// Writes mono sound to a file, streamed, and puts the file in place only when it is whole:
// a file that could not be written is never left behind. The path "-" is standard output;
// a device or a FIFO (/dev/null, a named pipe) is written in place once the sound is whole,
// never replaced by a file.
class AudioWriter {
public:
    AudioWriter(const QString& path, AudioFormat format, int samplerate);
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    bool isopen() const;
    // Samples are -1..1; values outside are clipped.
    bool write(const float* samples, std::size_t count);
    bool commit();
    QString error() const;

    struct Target;  // the file being written and the encoder, defined in the .cpp

private:
    static QString deviceerror(const Target& t);
    std::unique_ptr<Target> target_;
};
