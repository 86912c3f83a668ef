#include "qtdialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include "export/exportformat.h"

namespace {
const QString applicationtitle = QStringLiteral("zirpeleditor");
const QString lastfolderkey = QStringLiteral("dialogs/lastFolder");
}  // namespace

// A name the caller already has wins over the remembered folder. With neither, the result is empty
// and Qt picks the starting place.
QString QtDialogs::startat(const QString& current) const {
    if (!current.isEmpty() || !settings_) return current;
    return settings_->value(lastfolderkey).toString();
}

// A cancelled dialog arrives here as an empty name and must not overwrite the remembered folder.
// Only the folder is stored, never the file's name.
void QtDialogs::chosen(const QString& name) {
    if (!name.isEmpty() && settings_) settings_->setValue(lastfolderkey, QFileInfo(name).absolutePath());
}

QString QtDialogs::askfilename(FileKind kind, const QString& current) {
    const QString start = startat(current);
    const QString name = kind == FileKind::Open ? QFileDialog::getOpenFileName(parent_, QString(), start)
                                                : QFileDialog::getSaveFileName(parent_, QString(), start);
    chosen(name);
    return name;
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
    // Escape and the window's close button count as Cancel, so leaving the question unanswered
    // never discards the text.
    switch (box.exec()) {
        case QMessageBox::Save: return UnsavedAnswer::Save;
        case QMessageBox::Discard: return UnsavedAnswer::Discard;
        default: return UnsavedAnswer::Cancel;
    }
}

QString QtDialogs::askexportname(const QString& current) {
    const QStringList filters = exportformatfilters();
    // Passed to the dialog by pointer: it goes in as the preselected filter and comes back as the
    // one the user picked. Taking the first requires that the list is not empty.
    QString filter = filters.first();
    QString name = QFileDialog::getSaveFileName(parent_, QStringLiteral("Export"), startat(current),
                                                filters.join(QStringLiteral(";;")), &filter);
    chosen(name);
    // A name without a known extension gets the one of the chosen format.
    if (!name.isEmpty() && !exportformatofpath(name)) {
        // Cuts the extension with its dot out of the filter text, which must end in a single
        // pattern and a closing bracket. For "Tune (*.abc)", 12 characters long, star is 6, so the
        // 4 characters from index 7 are appended: ".abc".
        const qsizetype star = filter.indexOf(QStringLiteral("*."));
        name += filter.mid(star + 1, filter.size() - star - 2);
    }
    return name;
}

// Does not call chosen, so picking a SoundFont leaves the folder remembered for texts and exports
// as it was.
QString QtDialogs::asksoundfont(const QString& current) {
    const QString start = current.isEmpty() ? QStringLiteral("/usr/share/sounds") : current;
    return QFileDialog::getOpenFileName(parent_, QStringLiteral("SoundFont"), start,
                                        QStringLiteral("SoundFonts (*.sf2 *.sf3);;All files (*)"));
}

bool QtDialogs::confirmsave(const QString& warning) {
    QMessageBox box(QMessageBox::Warning, applicationtitle, warning, QMessageBox::Save | QMessageBox::Cancel,
                    parent_);
    // Unlike in askunsaved, Enter cancels here: saving despite the warning takes a deliberate
    // choice.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}

Dialogs::RecoverAnswer QtDialogs::askrecover(const QString& filename, const QDateTime& taken) {
    const QString when = QLocale().toString(taken.toLocalTime(), QLocale::ShortFormat);
    const QString what = filename.isEmpty() ? QStringLiteral("an untitled text")
                                            : QStringLiteral("\u201c%1\u201d").arg(filename);
    QMessageBox box(QMessageBox::Question, applicationtitle,
                    QStringLiteral("Unsaved work on %1 was kept at %2, when the program last ended without "
                                   "saving it.")
                        .arg(what, when),
                    QMessageBox::NoButton, parent_);
    box.setInformativeText(QStringLiteral("Recover it now, discard it, or decide the next time?"));
    QPushButton* recover = box.addButton(QStringLiteral("&Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QStringLiteral("&Later"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == recover) return RecoverAnswer::Recover;
    if (box.clickedButton() == discard) return RecoverAnswer::Discard;
    return RecoverAnswer::Later;
}
