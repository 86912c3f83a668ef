#include "tunepage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

QString webpagepath() {
    const QString chosen = qEnvironmentVariable("ZIRPEL_WEB_PAGE");
    if (!chosen.isEmpty()) return chosen;
    // Installed beside the program's other data, as its translations are.
    const QString installed = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../share/zirpeleditor/web/zirpeleditor.html");
    for (const QString& path : {installed, QStringLiteral(ZIRPEL_WEB_PAGE_BUILT)}) {
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

QByteArray tunepage(const QByteArray& page, const Rendition& rendition, Mode mode, const QString& title) {
    // The page keeps its tune in a JSON script element; every "<" is written as its escape, so
    // that no text can end the element or change how it is read.
    static const QByteArray placeholder = "/*TUNE*/";
    const qsizetype at = page.indexOf(placeholder);
    if (at < 0) return {};
    const QJsonObject tune{
        {QStringLiteral("text"), QString::fromStdU16String(rendition.text)},
        {QStringLiteral("mode"), static_cast<int>(mode)},
        {QStringLiteral("tempo"), rendition.tempopercent},
        {QStringLiteral("transpose"), rendition.tuning.transpose},
        {QStringLiteral("voice"), rendition.sound.voice == Voice::Square ? 1 : 0},
        {QStringLiteral("title"), title},
    };
    QByteArray json = QJsonDocument(tune).toJson(QJsonDocument::Compact);
    json.replace("<", "\\u003c");
    QByteArray out = page;
    out.replace(at, placeholder.size(), json);
    return out;
}
