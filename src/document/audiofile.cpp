#include "audiofile.h"

#include <sndfile.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>

#include "system/runtimelibrary.h"

namespace {
// libsndfile and its encoders (FLAC, Vorbis, Opus, LAME, mpg123) are loaded when the first
// file is written, not with the program: they would cost every start for an export that most
// runs never make.
class SndfileLibrary {
public:
#define ZIRPEL_SNDFILE_FUNCTIONS(X) \
    X(open_virtual)                 \
    X(strerror)                     \
    X(command)                      \
    X(close)                        \
    X(writef_float)
#define ZIRPEL_SNDFILE_MEMBER(name) decltype(&sf_##name) name = nullptr;
    ZIRPEL_SNDFILE_FUNCTIONS(ZIRPEL_SNDFILE_MEMBER)
#undef ZIRPEL_SNDFILE_MEMBER

    // The library, or null when it cannot be loaded.
    static const SndfileLibrary* get() {
        static const SndfileLibrary library;
        return library.loaded_ ? &library : nullptr;
    }

private:
    SndfileLibrary() {
        RuntimeLibrary library("libsndfile.so.1");
#define ZIRPEL_SNDFILE_RESOLVE(name) library.resolve(name, "sf_", #name);
        ZIRPEL_SNDFILE_FUNCTIONS(ZIRPEL_SNDFILE_RESOLVE)
#undef ZIRPEL_SNDFILE_RESOLVE
        loaded_ = library.complete();
    }
    bool loaded_ = false;
};

struct FormatInfo {
    AudioFormat format;
    const char* name;  // also the extension
    const char* label;
    int sndfileformat;
};
constexpr FormatInfo formats[] = {
    {AudioFormat::Wav, "wav", "WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {AudioFormat::Flac, "flac", "FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {AudioFormat::Ogg, "ogg", "Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {AudioFormat::Opus, "opus", "Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
    {AudioFormat::Mp3, "mp3", "MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

const FormatInfo& infoof(AudioFormat format) {
    for (const FormatInfo& info : formats) {
        if (info.format == format) return info;
    }
    return formats[0];
}

// libsndfile reaches the file through these, so that the file can be a QSaveFile that only
// replaces the old one once it is complete.
QIODevice& deviceof(void* user) { return *static_cast<QIODevice*>(user); }
sf_count_t filelength(void* user) { return deviceof(user).size(); }
sf_count_t seekto(sf_count_t offset, int whence, void* user) {
    QIODevice& device = deviceof(user);
    const qint64 base = whence == SEEK_CUR ? device.pos() : whence == SEEK_END ? device.size() : 0;
    return device.seek(base + offset) ? device.pos() : -1;
}
sf_count_t readfrom(void*, sf_count_t, void*) { return 0; }  // written only
// A short write (the disk filled part way) is tried again for the rest, whose failure then
// says why.
// The first failure is kept on the device: a seek after it (the encoder's, as it closes)
// clears the device's own error.
constexpr char writefailure[] = "zirpelwritefailure";
sf_count_t writeto(const void* data, sf_count_t bytes, void* user) {
    QIODevice& device = deviceof(user);
    sf_count_t done = 0;
    while (done < bytes) {
        const qint64 written = device.write(static_cast<const char*>(data) + done, bytes - done);
        if (written <= 0) {
            if (!device.property(writefailure).isValid())
                device.setProperty(writefailure, device.errorString());
            break;
        }
        done += written;
    }
    return done;
}
sf_count_t position(void* user) { return deviceof(user).pos(); }
SF_VIRTUAL_IO virtualio = {&filelength, &seekto, &readfrom, &writeto, &position};
}  // namespace

QStringList audioformatnames() {
    QStringList names;
    for (const FormatInfo& info : formats) names << QString::fromLatin1(info.name);
    return names;
}

std::optional<AudioFormat> audioformatnamed(const QString& name) {
    for (const FormatInfo& info : formats) {
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0) return info.format;
    }
    return std::nullopt;
}

std::optional<AudioFormat> audioformatofpath(const QString& path) {
    return audioformatnamed(QFileInfo(path).suffix());
}

QStringList audioformatfilters() {
    QStringList filters;
    for (const FormatInfo& info : formats)
        filters << QCoreApplication::translate("AudioFile", "%1 (*.%2)")
                       .arg(QLatin1String(info.label), QLatin1String(info.name));
    return filters;
}

struct AudioWriter::Target {
    const SndfileLibrary* sf = nullptr;
    std::unique_ptr<QSaveFile> file;        // a named file, replaced atomically
    std::unique_ptr<QTemporaryFile> spool;  // standard output or a special file: copied there once complete
    QString inplace;                        // the special file, empty for standard output
    SNDFILE* sound = nullptr;
    QString error;

    QIODevice* device() const {
        return file ? static_cast<QIODevice*>(file.get()) : static_cast<QIODevice*>(spool.get());
    }
};

AudioWriter::AudioWriter(const QString& path, AudioFormat format, int samplerate)
    : target_(std::make_unique<Target>()) {
    Target& t = *target_;
    t.sf = SndfileLibrary::get();
    if (!t.sf) {
        t.error =
            QCoreApplication::translate("AudioFile",
                                        "sound files are written by libsndfile, which could not be loaded "
                                        "(the package libsndfile1)");
        return;
    }
    bool opened;
    const QFileInfo existing(path);
    if (path == QLatin1String("-") || (existing.exists() && !existing.isFile() && !existing.isDir())) {
        // Renaming a file over a device or a FIFO would replace it: it is written in place.
        if (path != QLatin1String("-")) t.inplace = path;
        t.spool = std::make_unique<QTemporaryFile>();
        opened = t.spool->open();
    } else {
        t.file = std::make_unique<QSaveFile>(path);
        // Unbuffered: every failed write is seen where it happens (see writetextfile).
        opened = t.file->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    if (!opened) {
        t.error = t.file ? t.file->errorString() : t.spool->errorString();
        return;
    }
    SF_INFO info{};
    info.samplerate = samplerate;
    info.channels = 1;
    info.format = infoof(format).sndfileformat;
    t.sound = t.sf->open_virtual(&virtualio, SFM_WRITE, &info, t.device());
    if (!t.sound) {
        t.error = QString::fromUtf8(t.sf->strerror(nullptr));
        return;
    }
    t.sf->command(t.sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioWriter::~AudioWriter() {
    if (target_->sound) target_->sf->close(target_->sound);
    if (target_->file && target_->file->isOpen()) target_->file->cancelWriting();
}

bool AudioWriter::isopen() const { return target_->sound != nullptr; }

bool AudioWriter::write(const float* samples, std::size_t count) {
    Target& t = *target_;
    if (!t.sound) return false;
    const sf_count_t frames = static_cast<sf_count_t>(count);
    if (t.sf->writef_float(t.sound, samples, frames) == frames) return true;
    t.error = deviceerror(t);
    if (t.error.isEmpty()) t.error = QString::fromUtf8(t.sf->strerror(t.sound));
    t.sf->close(t.sound);
    t.sound = nullptr;
    return false;
}

bool AudioWriter::commit() {
    Target& t = *target_;
    if (!t.sound) return false;
    const int closed = t.sf->close(t.sound);
    t.sound = nullptr;
    if (closed != 0) {
        t.error = deviceerror(t);
        if (t.error.isEmpty()) t.error = QCoreApplication::translate("AudioFile", "the encoder failed");
        return false;
    }
    if (t.file) {
        if (t.file->commit()) return true;
        t.error = deviceerror(t);
        if (t.error.isEmpty()) t.error = t.file->errorString();
        return false;
    }
    // Standard output or the special file: the complete spool, in one pass.
    QFile out;
    if (!t.inplace.isEmpty()) out.setFileName(t.inplace);
    const bool opened = t.inplace.isEmpty() ? out.open(stdout, QIODevice::WriteOnly)
                                            : out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!t.spool->seek(0) || !opened) {
        t.error = out.errorString();
        return false;
    }
    while (!t.spool->atEnd()) {
        const QByteArray chunk = t.spool->read(1 << 20);
        if (out.write(chunk) != chunk.size()) {
            t.error = out.errorString();
            return false;
        }
    }
    if (out.flush()) return true;
    t.error = out.errorString();
    return false;
}

QString AudioWriter::error() const { return target_->error; }

// What the file said when a write failed ("No space left on device"): libsndfile reports
// its own state only, which knows nothing of it.
QString AudioWriter::deviceerror(const Target& t) {
    const QVariant failure = t.device()->property(writefailure);
    if (failure.isValid()) return failure.toString();
    const auto* file = qobject_cast<const QFileDevice*>(t.device());
    return file && file->error() != QFileDevice::NoError ? file->errorString() : QString();
}
