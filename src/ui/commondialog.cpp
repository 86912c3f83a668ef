/*
 * Asks for a file name through a stored chooser function, offering the current FileName as the
 * starting point.
 */
#include "commondialog.h"

#include <QFileDialog>

CommonDialog::CommonDialog(QWidget* parent) {
    chooser = [parent](Kind kind, const QString& current) {
        return kind == Kind::Open ? QFileDialog::getOpenFileName(parent, QString(), current)
                                  : QFileDialog::getSaveFileName(parent, QString(), current);
    };
}

bool CommonDialog::show(Kind kind) {
    const QString chosen = chooser(kind, FileName);
    // Empty means cancelled, and FileName keeps its old value.
    if (chosen.isEmpty()) return false;
    FileName = chosen;
    return true;
}
