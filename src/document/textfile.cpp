#include "textfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "filename.h"

namespace {
QString decodewindows1252(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}
// Why the last system call failed, in the system's words.
QString systemreason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The process's umask, read without changing it (umask() would, for every thread).
mode_t currentumask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    return 022;
}

// Replaces the file `target` atomically: the bytes go to a new file beside it, which is
// then renamed over it. On failure the old file stays and `why` says why.
bool replacebyname(const QByteArray& target, const QByteArray& bytes, std::optional<mode_t> oldmode,
                   QString& why) {
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary = (slash < 0 ? QByteArray(".") : target.left(slash)) + "/.zirpeleditor-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        why = systemreason();
        return false;
    }
    const auto failed = [&](const QString& reason) {
        why = reason;
        ::unlink(temporary.constData());
        return false;
    };
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(file.errorString());
    }
    const mode_t mode = oldmode ? (*oldmode & 07777) : (0666 & ~currentumask());
    if (::fchmod(fd, mode) != 0) return failed(systemreason());
    if (!writeall(file, bytes)) return failed(file.errorString());
    if (::fsync(fd) != 0) return failed(systemreason());
    file.close();
    if (::rename(temporary.constData(), target.constData()) != 0) return failed(systemreason());
    return true;
}
}  // namespace

QString decodetext(const QByteArray& bytes) {
    // A byte-order mark is kept as the character it is, so that the file is saved back as it was.
    QStringDecoder system(QStringConverter::System,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = system.decode(bytes);
    if (!system.hasError()) return text;
    return decodewindows1252(bytes);
}

QByteArray encodetext(const QString& text) {
    QStringEncoder system(QStringConverter::System, QStringEncoder::Flag::Stateless);
    return system.encode(text);
}

ReadResult readtextfile(const QString& path) {
    ReadResult result;
    if (path.isEmpty()) return result;
    // Checked before opening: opening a FIFO for reading would block until a writer came.
    struct stat info {};
    if (::stat(filenamebytes(path).constData(), &info) != 0) {
        result.error = errno == ENOENT ? QCoreApplication::translate("TextFile", "there is no such file")
                                       : systemreason();
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = QCoreApplication::translate("TextFile", "it is not a regular file");
        return result;
    }
    QFile file;
    if (!openforreading(file, path, &result.error)) return result;
    const qint64 size = file.size();
    if (size > maxreadbytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size || file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.text = decodetext(bytes);
    result.linebreaks = linebreaksof(result.text);
    result.bytes = bytes;
    result.looksliketext = looksliketext(bytes);
    result.status = ReadStatus::Ok;
    return result;
}

bool looksliketext(const QByteArray& bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool layout = byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r' ||
                            byte == 0x1b || byte == 0x1a;
        if ((byte < 0x20 && !layout) || byte == 0x7f) return false;
    }
    return true;
}

ReadResult readtextstream(QIODevice& device) {
    ReadResult result;
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const qint64 got = device.read(chunk, sizeof chunk);
        if (got < 0) return result;
        if (got == 0) break;  // a blocking read gives nothing only at the end
        bytes.append(chunk, got);
        if (bytes.size() > maxreadbytes) {
            result.status = ReadStatus::TooLarge;
            return result;
        }
    }
    result.text = decodetext(bytes);
    result.linebreaks = linebreaksof(result.text);
    result.status = ReadStatus::Ok;
    return result;
}

LineBreaks linebreaksof(const QString& text) {
    const bool anylf = text.contains(u'\n');
    return anylf && !text.contains(QStringLiteral("\r\n")) ? LineBreaks::Lf : LineBreaks::CrLf;
}

QByteArray encodetextfile(const QString& text, LineBreaks linebreaks) {
    if (linebreaks == LineBreaks::CrLf) return encodetext(text);
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return encodetext(lf);
}

bool writeall(QIODevice& device, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) return false;
        done += written;
    }
    return true;
}

bool writetextfile(const QString& path, const QByteArray& bytes, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (path.isEmpty()) return fail(QCoreApplication::translate("TextFile", "no file name"));
    struct stat info {};
    const bool exists = ::stat(filenamebytes(path).constData(), &info) == 0;
    // The file's own write bits: one without any is refused, even for the superuser, who
    // could write it anyway.
    if (exists && (!S_ISREG(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
        return fail(QCoreApplication::translate("TextFile", "not a writable file"));
    // QSaveFile takes names as text: one holding bytes that are no text is written by hand,
    // as QSaveFile would.
    if (holdsrawbytes(path)) {
        QString why;
        return replacebyname(filenamebytes(path), bytes,
                             exists ? std::optional<mode_t>(info.st_mode) : std::nullopt, why) ||
               fail(why);
    }
    QSaveFile file(path);
    // Unbuffered, so that a write that fails (a full disk) is seen here: a buffered write
    // fails only when commit() flushes, and that failure does not stop the commit from
    // replacing the old file with the truncated new one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file.errorString());
    if (!writeall(file, bytes) || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    return file.commit() || fail(file.errorString());
}
