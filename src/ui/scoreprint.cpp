#include "scoreprint.h"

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

bool isscorepdf(const QString& path) { return QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0; }

int printscore(QPagedPaintDevice& device, const EngravedScore& score, const QString& title) {
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    const double space = device.logicalDpiY() / 25.4 * staffspacemm;
    const double width = device.width() / space, height = device.height() / space;
    const ScoreFlow flow(score.score.bars.size(), score.score.key.fifths, width);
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
        // At least one system on every page, however small the paper.
        const std::size_t fit = std::max<std::size_t>(1, std::size_t((height - top) / ScoreFlow::systemheight));
        const std::size_t last = std::min(flow.systems(), system + fit);
        const std::size_t perSystem = flow.barspersystem();
        const std::size_t bars = score.score.bars.size();
        if (system < last) {
            // The systems drawn where they stand in the flow, moved up to the page's top.
            draw.paint(painter, QPointF(0, (top - flow.systemtop(system)) * space),
                       {system * perSystem, std::min(bars, last * perSystem)}, ink);
        }
        system = last;
        ++pages;
    }
    painter.end();
    return pages;
}

bool writescorepdf(const EngravedScore& score, const QString& title, const QString& path, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("zirpeleditor"));
        pdf.setResolution(600);
        // Letter where it is the paper in use, A4 elsewhere.
        const QLocale::MeasurementSystem system = QLocale().measurementSystem();
        pdf.setPageSize(QPageSize(system == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        if (printscore(pdf, score, title) == 0) {
            file.cancelWriting();
            error = QFileInfo(path).fileName();
            return false;
        }
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
