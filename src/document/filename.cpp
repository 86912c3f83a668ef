#include "filename.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>

namespace {
constexpr char16_t firstrawbyte = 0xdc80;  // stands for the byte 0x80; 0xdcff for 0xff

bool israwbyte(const QString& name, qsizetype i) {
    const QChar ch = name[i];
    return ch.unicode() >= firstrawbyte && ch.unicode() <= 0xdcff &&
           (i == 0 || !name[i - 1].isHighSurrogate());
}

// The length of the well-formed UTF-8 character at `at`, or 0 when its bytes are none.
int utf8length(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the second byte's range
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong form
        if (lead == 0xed) high = 0x9f;  // no surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (int k = 2; k < length; ++k) {
        if (byte(at + k) < 0x80 || byte(at + k) > 0xbf) return 0;
    }
    return length;
}
}  // namespace

QString filenamefrombytes(const QByteArray& bytes) {
    QStringDecoder system(QStringConverter::System, QStringDecoder::Flag::Stateless);
    const QString text = system.decode(bytes);
    if (!system.hasError()) return text;
    // The system's text is UTF-8 wherever a name can fail to decode: its characters are
    // kept, and each byte of none stands for itself.
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = utf8length(bytes, i);
        if (length == 0) {
            name += QChar(char16_t(firstrawbyte + static_cast<unsigned char>(bytes[i]) - 0x80));
            ++i;
        } else {
            name += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return name;
}

QByteArray filenamebytes(const QString& name) {
    if (!holdsrawbytes(name)) return QFile::encodeName(name);
    QByteArray bytes;
    qsizetype run = 0;  // where the text not yet encoded begins
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!israwbyte(name, i)) continue;
        bytes += QFile::encodeName(name.mid(run, i - run));
        bytes += static_cast<char>(name[i].unicode() - firstrawbyte + 0x80);
        run = i + 1;
    }
    bytes += QFile::encodeName(name.mid(run));
    return bytes;
}

QStringList commandlinenames(int argc, char* argv[]) {
    QStringList names;
    for (int i = 0; i < argc; ++i) names << filenamefrombytes(QByteArray(argv[i]));
    return names;
}

bool holdsrawbytes(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (israwbyte(name, i)) return true;
    }
    return false;
}

QString resolvedname(const QString& name) {
    if (!name.contains(QChar::ReplacementCharacter) || QFileInfo::exists(name)) return name;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : resolvedname(name.left(slash == 0 ? 1 : slash));
    const QString shown = name.mid(slash + 1);
    DIR* dir = ::opendir(filenamebytes(folder).constData());
    if (!dir) return name;
    QString found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray bytes(entry->d_name);
        if (QFile::decodeName(bytes) != shown) continue;
        found = filenamefrombytes(bytes);
        ++matches;
    }
    ::closedir(dir);
    if (matches != 1) return name;
    if (slash < 0) return found;
    return folder.endsWith(QLatin1Char('/')) ? folder + found : folder + QLatin1Char('/') + found;
}

bool openforreading(QFile& file, const QString& name, QString* error) {
    const int fd = ::open(filenamebytes(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Reads from here on wait as a plain file's would.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error) *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}
