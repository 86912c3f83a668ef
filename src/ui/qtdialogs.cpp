#include "qtdialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "document/audiofile.h"

namespace {
const QString applicationtitle = QStringLiteral("zirpeleditor");
}

QString QtDialogs::askfilename(FileKind kind, const QString& current) {
    return kind == FileKind::Open ? QFileDialog::getOpenFileName(parent_, QString(), current)
                                  : QFileDialog::getSaveFileName(parent_, QString(), current);
}

void QtDialogs::showmessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, applicationtitle, text, QMessageBox::Ok, parent_);
    box.exec();
}

Dialogs::UnsavedAnswer QtDialogs::askunsaved() {
    QMessageBox box(QMessageBox::Warning, applicationtitle,
                    QStringLiteral("The text has been changed since it was last saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
    box.setInformativeText(QStringLiteral("Do you want to save your changes?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
        case QMessageBox::Save: return UnsavedAnswer::Save;
        case QMessageBox::Discard: return UnsavedAnswer::Discard;
        default: return UnsavedAnswer::Cancel;
    }
}

QString QtDialogs::askexportname(const QString& current) {
    const QStringList filters = audioformatfilters();
    QString filter = filters.first();
    QString name = QFileDialog::getSaveFileName(parent_, QStringLiteral("Export"), current,
                                                filters.join(QStringLiteral(";;")), &filter);
    // A name without a known extension gets the one of the chosen format.
    if (!name.isEmpty() && !audioformatofpath(name)) {
        const qsizetype star = filter.indexOf(QStringLiteral("*."));
        name += filter.mid(star + 1, filter.size() - star - 2);
    }
    return name;
}

bool QtDialogs::confirmsave(const QString& warning) {
    QMessageBox box(QMessageBox::Warning, applicationtitle, warning, QMessageBox::Save | QMessageBox::Cancel,
                    parent_);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}
