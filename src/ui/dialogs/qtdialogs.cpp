#include "ui/dialogs/qtdialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>

#include "document/filename.h"
#include "drawing/scoreprint.h"
#include "export/exportformat.h"

namespace {
const QString applicationtitle = QStringLiteral("zirpeleditor");
const QString lastfolderkey = QStringLiteral("dialogs/lastFolder");
}  // namespace

QString QtDialogs::startat(const QString& current) const {
    if (!current.isEmpty() || !settings_) return current;
    return settings_->value(lastfolderkey).toString();
}

void QtDialogs::chosen(const QString& name) {
    if (!name.isEmpty() && settings_) settings_->setValue(lastfolderkey, QFileInfo(name).absolutePath());
}

QString QtDialogs::askfilename(FileKind kind, const QString& current) {
    const QString start = startat(current);
    QString name;
    if (kind == FileKind::Open) {
        // The dialog spells a byte of a name that is no text as U+FFFD, and would refuse
        // such a file as missing: it takes any name, and the file's real one is found here.
        // Open itself says when there is no such file.
        QFileDialog dialog(parent_, QString(), start);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            name = resolvedname(dialog.selectedFiles().first());
    } else {
        name = QFileDialog::getSaveFileName(parent_, QString(), start);
    }
    chosen(name);
    return name;
}

void QtDialogs::showmessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, applicationtitle, text, QMessageBox::Ok, parent_);
    box.exec();
}

Dialogs::UnsavedAnswer QtDialogs::askunsaved() {
    QMessageBox box(QMessageBox::Warning, applicationtitle,
                    tr("The text has been changed since it was last saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
    box.setInformativeText(tr("Do you want to save your changes?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
        case QMessageBox::Save: return UnsavedAnswer::Save;
        case QMessageBox::Discard: return UnsavedAnswer::Discard;
        default: return UnsavedAnswer::Cancel;
    }
}

QString QtDialogs::askexportname(const QString& current) {
    const QStringList filters = exportformatfilters() << scorepdffilter();
    QString filter = filters.first();
    QString name = QFileDialog::getSaveFileName(parent_, tr("Export"), startat(current),
                                                filters.join(QStringLiteral(";;")), &filter);
    chosen(name);
    // A name without a known extension gets the one of the chosen format.
    if (!name.isEmpty() && !exportformatofpath(name) && !isscorepdf(name)) {
        const qsizetype star = filter.indexOf(QStringLiteral("*."));
        name += filter.mid(star + 1, filter.size() - star - 2);
    }
    return name;
}

QString QtDialogs::asksoundfont(const QString& current) {
    const QString start = current.isEmpty() ? QStringLiteral("/usr/share/sounds") : current;
    return QFileDialog::getOpenFileName(parent_, tr("SoundFont"), start,
                                        tr("SoundFonts (*.sf2 *.sf3);;All files (*)"));
}

bool QtDialogs::confirmsave(const QString& warning) {
    QMessageBox box(QMessageBox::Warning, applicationtitle, warning, QMessageBox::Save | QMessageBox::Cancel,
                    parent_);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}

namespace {
QString describekept(const QString& filename, const QDateTime& taken, QString* when = nullptr) {
    if (when) *when = QLocale().toString(taken.toLocalTime(), QLocale::ShortFormat);
    return filename.isEmpty() ? QtDialogs::tr("an untitled text")
                              : QStringLiteral("\u201c%1\u201d").arg(filename);
}
}  // namespace

namespace {
// A message box answers a button's letter typed alone; a player who starts by typing a tune
// must not answer a question about kept work by it. Letters need Alt there.
class LettersNeedAlt : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain =
                !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
            if (plain && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

Dialogs::RecoverAnswer QtDialogs::askrecover(const QString& filename, const QDateTime& taken) {
    QString when;
    const QString what = describekept(filename, taken, &when);
    QMessageBox box(QMessageBox::Question, applicationtitle,
                    tr("Unsaved work on %1 was kept at %2, when the program last ended without "
                       "saving it.")
                        .arg(what, when),
                    QMessageBox::NoButton, parent_);
    box.setInformativeText(tr("Recover it now, discard it, or decide the next time?"));
    QPushButton* recover = box.addButton(tr("&Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(tr("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(tr("&Later"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    LettersNeedAlt letters;
    box.installEventFilter(&letters);
    for (QPushButton* button : {recover, discard, later}) button->installEventFilter(&letters);
    box.exec();
    if (box.clickedButton() == recover) return RecoverAnswer::Recover;
    if (box.clickedButton() == discard) return RecoverAnswer::Discard;
    return RecoverAnswer::Later;
}

Dialogs::RecoverChoice QtDialogs::askrecoverone(const std::vector<KeptWork>& kept) {
    // One list however many there are: it scrolls, and the dialog fits the screen.
    QDialog dialog(parent_);
    dialog.setWindowTitle(applicationtitle);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(tr("Unsaved work on %1 texts was kept when the program last ended without "
                                "saving it. Recover one of them now, discard them all, or decide the "
                                "next time?")
                                 .arg(kept.size()),
                             &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(&dialog);
    list->setAccessibleName(tr("Unsaved work kept"));
    for (const KeptWork& work : kept) {
        QString when;
        const QString what = describekept(work.filename, work.taken, &when);
        list->addItem(tr("%1, kept at %2").arg(what, when));
    }
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* recover = buttons->addButton(tr("&Recover"), QDialogButtonBox::AcceptRole);
    QPushButton* discard = buttons->addButton(tr("&Discard All"), QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(tr("&Later"), QDialogButtonBox::RejectRole);
    recover->setDefault(true);
    layout->addWidget(buttons);
    RecoverChoice choice;
    QObject::connect(recover, &QPushButton::clicked, &dialog, [&] {
        choice = {RecoverAnswer::Recover, std::size_t(std::max(0, list->currentRow()))};
        dialog.accept();
    });
    QObject::connect(list, &QListWidget::itemActivated, recover, &QPushButton::click);
    QObject::connect(discard, &QPushButton::clicked, &dialog, [&] {
        choice = {RecoverAnswer::Discard, 0};
        dialog.accept();
    });
    QObject::connect(later, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (const QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen())
        dialog.setMaximumHeight(screen->availableGeometry().height() * 3 / 4);
    dialog.exec();
    return choice;
}

std::optional<int> QtDialogs::asknumber(const QString& title, const QString& label, int value, int lowest,
                                        int highest) {
    bool ok = false;
    const int chosen = QInputDialog::getInt(parent_, title, label, value, lowest, highest, 1, &ok);
    if (!ok) return std::nullopt;
    return chosen;
}

bool QtDialogs::askprinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, parent_);
    dialog.setWindowTitle(tr("Print Score"));
    return dialog.exec() == QDialog::Accepted;
}
