#include "midifile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "document/textfile.h"

QByteArray encodemidifile(const std::u16string& text, const Tuning& tuning, const QString& trackname,
                          const std::optional<Preset>& instrument, int tempopercent) {
    return QByteArray::fromStdString(
        midibytes(text, tuning, trackname.toStdString(), instrument, tempopercent));
}

bool writeexportbytes(const QByteArray& bytes, const QString& path, QString& error) {
    if (path == QStringLiteral("-")) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
            error = QCoreApplication::translate("MidiFile", "cannot write to standard output");
            return false;
        }
        return true;
    }
    // A device or a FIFO is written in place: renaming a file over it would replace it.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile() && !existing.isDir()) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(bytes) == bytes.size())
            return true;
        error = out.errorString();
        return false;
    }
    return writetextfile(path, bytes, &error);
}

bool writemidifile(const std::u16string& text, const Tuning& tuning, const QString& path,
                   const QString& trackname, QString& error, const std::optional<Preset>& instrument,
                   int tempopercent) {
    return writeexportbytes(encodemidifile(text, tuning, trackname, instrument, tempopercent), path, error);
}
