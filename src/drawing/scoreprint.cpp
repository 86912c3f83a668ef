#include "scoreprint.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace {
constexpr double staffspacemm = 1.75;
constexpr double titlespaces = 8;  // above the first system
}  // namespace

QString scorepdffilter() { return QCoreApplication::translate("ScorePrint", "PDF score (*.pdf)"); }

bool isscorepdf(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

int printscore(QPagedPaintDevice& device, const EngravedScore& score, const QString& title) {
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    const double space = device.logicalDpiY() / 25.4 * staffspacemm;
    const double width = device.width() / space, height = device.height() / space;
    const ScoreFlow flow(score, width);
    const ScorePainter draw(score, flow, space);
    const ScoreInk ink{Qt::white, Qt::black, Qt::white, Qt::black, Qt::black};
    QFont titlefont = painter.font();
    titlefont.setPixelSize(int(std::lround(space * 3)));
    std::size_t system = 0;
    int pages = 0;
    while (system < flow.systems() || pages == 0) {
        if (pages > 0 && !device.newPage()) break;
        double top = 0;
        if (pages == 0) {
            painter.setFont(titlefont);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, device.width(), titlespaces * space), Qt::AlignCenter, title);
            top = titlespaces;
        }
        // As many whole systems as fit, at least one on every page, however small the paper.
        std::size_t last = system;
        while (last < flow.systems() &&
               (last == system ||
                flow.systemtop(last) + flow.systemheight(last) - flow.systemtop(system) <= height - top))
            ++last;
        if (system < last) {
            // The systems drawn where they stand in the flow, moved up to the page's top.
            draw.paint(painter, QPointF(0, (top - flow.systemtop(system)) * space),
                       {flow.barsof(system).first, flow.barsof(last - 1).second}, ink);
        }
        system = last;
        ++pages;
    }
    painter.end();
    return pages;
}

QByteArray scorepdf(const EngravedScore& score, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("zirpeleditor"));
        pdf.setResolution(600);
        // Letter where it is the paper in use, A4 elsewhere.
        const QLocale::MeasurementSystem system = QLocale().measurementSystem();
        pdf.setPageSize(QPageSize(system == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        if (printscore(pdf, score, title) == 0) return {};
    }
    return bytes;
}

bool writescorepdf(const EngravedScore& score, const QString& title, const QString& path, QString& error) {
    const QByteArray bytes = scorepdf(score, title);
    if (bytes.isEmpty()) {
        error = QCoreApplication::translate("ScorePrint", "the score could not be drawn");
        return false;
    }
    // Unbuffered, so that a write that fails (a full disk) is seen before the old file goes.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    // A short write (a disk filling part way) is tried again for the rest, whose failure says why.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) break;
        done += written;
    }
    if (done < bytes.size() || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
