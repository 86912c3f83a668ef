#include "ui/look/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace {
quint32 read32(const uchar* at) {
    return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | at[3];
}
quint16 read16(const uchar* at) { return quint16(at[0] << 8 | at[1]); }

// A message of the Messages block from `at`: each field's length within the block.
bool wellformedmessage(const uchar* block, quint32 length, quint32 at) {
    while (at < length) {
        const uchar tag = block[at++];
        switch (tag) {
            case 1: return true;     // the end of the message
            case 5: at += 4; break;  // obsolete, a fixed field
            case 2:
            case 3:
            case 4:
            case 6:
            case 7:
            case 8: {
                if (length - at < 4) return false;
                const quint32 size = read32(block + at);
                at += 4;
                if (tag == 3 && size == 0xffffffffu) break;  // an empty translation
                if (size > length - at || (tag == 3 && size % 2 != 0)) return false;
                at += size;
                break;
            }
            default: return false;
        }
    }
    return false;
}

// The contexts' hash table: each bucket's list of names within the block, ended.
bool wellformedcontexts(const uchar* block, quint32 length) {
    if (length < 2) return false;
    const quint32 buckets = read16(block);
    const quint64 lists = 2 + 2 * quint64(buckets);
    if (lists > length) return false;
    for (quint32 bucket = 0; bucket < buckets; ++bucket) {
        const quint16 offset = read16(block + 2 + 2 * bucket);
        if (offset == 0) continue;
        quint64 at = lists + 2 * quint64(offset);
        for (;;) {
            if (at >= length) return false;
            const uchar size = block[at++];
            if (size == 0) break;
            at += size;
        }
    }
    return true;
}
}  // namespace

bool wellformedtranslation(const QByteArray& bytes) {
    static constexpr uchar magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                        0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint64 size = quint64(bytes.size());
    if (size < sizeof magic || memcmp(data, magic, sizeof magic) != 0) return false;
    const uchar *hashes = nullptr, *messages = nullptr;
    quint32 hasheslength = 0, messageslength = 0;
    for (quint64 at = sizeof magic; at < size;) {
        if (size - at < 5) return false;
        const uchar tag = data[at];
        const quint32 length = read32(data + at + 1);
        at += 5;
        if (length > size - at) return false;
        const uchar* block = data + at;
        if (tag == 0x42) hashes = block, hasheslength = length;
        if (tag == 0x69) messages = block, messageslength = length;
        if (tag == 0x2f && !wellformedcontexts(block, length)) return false;
        at += length;
    }
    // Every message the hash table points at, whole.
    if (hasheslength % 8 != 0) return false;
    for (quint32 entry = 0; entry < hasheslength; entry += 8) {
        const quint32 offset = read32(hashes + entry + 4);
        if (!messages || offset >= messageslength || !wellformedmessage(messages, messageslength, offset))
            return false;
    }
    return true;
}

namespace {
// Loads a translation whose file is whole: a damaged one is left unloaded, so the texts stay
// English rather than reading past the file's end.
bool loadwhole(QTranslator& translator, const QLocale& locale, const QString& name, const QString& folder) {
    if (!translator.load(locale, name, QStringLiteral("_"), folder)) return false;
    QFile file(translator.filePath());
    if (!file.open(QIODevice::ReadOnly) || !wellformedtranslation(file.readAll())) {
        (void)translator.load(QString());  // unloads it
        return false;
    }
    return true;
}
}  // namespace

bool installtranslations(QCoreApplication& app, const QStringList& folders, const QLocale& locale) {
    auto* qt = new QTranslator(&app);
    if (loadwhole(*qt, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    auto* own = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (loadwhole(*own, locale, QStringLiteral("zirpeleditor"), folder) && !own->isEmpty()) {
            QCoreApplication::installTranslator(own);
            return true;
        }
    }
    delete own;
    return false;
}

QStringList translationfolders() {
    const QString here = QCoreApplication::applicationDirPath();
    return {here + QStringLiteral("/translations"),
            here + QStringLiteral("/../share/zirpeleditor/translations")};
}
