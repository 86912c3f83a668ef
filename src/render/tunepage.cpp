#include "tunepage.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

QString webpagepath() {
    const QString chosen = qEnvironmentVariable("ZIRPEL_WEB_PAGE");
    if (!chosen.isEmpty()) return chosen;
    for (const QString& path :
         {QStringLiteral(ZIRPEL_WEB_PAGE_BUILT), QStringLiteral(ZIRPEL_WEB_PAGE_INSTALLED)}) {
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

QByteArray tunepage(const QByteArray& page, const Rendition& rendition, Mode mode, const QString& title) {
    // The page keeps its tune in a JSON script element; "</" is written "<\/" so that no text
    // can end the element.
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
    json.replace("</", "<\\/");
    QByteArray out = page;
    out.replace(at, placeholder.size(), json);
    return out;
}
