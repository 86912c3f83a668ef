#include "snapshot.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QList>
#include <QUrl>

namespace {
const QByteArray magic = QByteArrayLiteral("zirpeleditor unsaved work");
constexpr int version = 1;
// The header is a few short lines; anything longer is not a snapshot of ours.
constexpr qsizetype maxheaderbytes = 64 * 1024;

QByteArray checksumof(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}
}  // namespace

QByteArray encodesnapshot(const Snapshot& snapshot) {
    const QByteArray text = snapshot.text.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 512);
    out += magic + '\n';
    out += "version " + QByteArray::number(version) + '\n';
    // Percent-encoded, so that any file name stays on its line.
    out += "file " + QUrl::toPercentEncoding(snapshot.filename, "/") + '\n';
    out += "linebreaks " + QByteArray(snapshot.linebreaks == LineBreaks::Lf ? "lf" : "crlf") + '\n';
    out += "mode " + QByteArray::number(snapshot.mode) + '\n';
    // A negative scale is left out; decoding then keeps the default of -1.
    if (snapshot.scale >= 0) out += "scale " + QByteArray::number(snapshot.scale) + '\n';
    // In UTC the ISO date ends in Z, so decoding does not take it for local time.
    out += "taken " + snapshot.taken.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    // The length counts UTF-8 bytes, not characters: "ä" followed by CR LF is 4.
    out += "text " + QByteArray::number(text.size()) + ' ' + checksumof(text) + '\n';
    out += '\n';
    out += text;
    return out;
}

SnapshotProblem decodesnapshot(const QByteArray& bytes, Snapshot& snapshot) {
    if (bytes.isEmpty()) return SnapshotProblem::Empty;
    if (!bytes.startsWith(magic + '\n'))
        return (magic + '\n').startsWith(bytes) ? SnapshotProblem::Truncated : SnapshotProblem::NotOurs;
    const qsizetype end = bytes.indexOf("\n\n");
    if (end < 0) return bytes.size() > maxheaderbytes ? SnapshotProblem::NotOurs : SnapshotProblem::Truncated;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    Snapshot found;
    int foundversion = 0;
    qsizetype length = -1;
    QByteArray checksum;
    bool havetaken = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        bool ok = true;
        if (key == "version") {
            foundversion = value.toInt(&ok);
        } else if (key == "file") {
            found.filename = QUrl::fromPercentEncoding(value);
        } else if (key == "linebreaks") {
            ok = value == "lf" || value == "crlf";
            found.linebreaks = value == "lf" ? LineBreaks::Lf : LineBreaks::CrLf;
        } else if (key == "mode") {
            found.mode = value.toInt(&ok);
        } else if (key == "scale") {
            found.scale = value.toInt(&ok);
        } else if (key == "taken") {
            found.taken = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
            ok = havetaken = found.taken.isValid();
        } else if (key == "text") {
            const QList<QByteArray> parts = value.split(' ');
            ok = parts.size() == 2;
            if (ok) length = parts[0].toLongLong(&ok);
            if (ok) checksum = parts[1];
        }
        // Keys a later version adds are skipped; its version number decides below.
        if (!ok) return SnapshotProblem::Damaged;
    }
    if (foundversion > version) return SnapshotProblem::Newer;
    if (foundversion < 1 || length < 0 || !havetaken) return SnapshotProblem::Damaged;
    const QByteArray text = bytes.mid(end + 2);
    if (text.size() < length) return SnapshotProblem::Truncated;
    if (text.size() > length || checksumof(text) != checksum) return SnapshotProblem::Damaged;
    found.text = QString::fromUtf8(text);
    snapshot = found;
    return SnapshotProblem::None;
}

QString describe(SnapshotProblem problem) {
    switch (problem) {
        case SnapshotProblem::None: break;
        case SnapshotProblem::Empty: return QCoreApplication::translate("Snapshot", "it is empty");
        case SnapshotProblem::NotOurs:
            return QCoreApplication::translate("Snapshot", "it is not a copy of work made by this program");
        case SnapshotProblem::Newer:
            return QCoreApplication::translate("Snapshot", "it was kept by a newer version of this program");
        case SnapshotProblem::Truncated: return QCoreApplication::translate("Snapshot", "it is cut short");
        case SnapshotProblem::Damaged: return QCoreApplication::translate("Snapshot", "it is damaged");
    }
    return QString();
}
