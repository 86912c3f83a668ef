#include "filecommands.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "document/filename.h"
#include "drawing/scoreprint.h"
#include "export/exportformat.h"

bool FileCommands::open(const QString& path) {
    if (!maydiscard()) return false;
    const QString chosen = path.isEmpty() ? dialog_.ShowOpen() : path;
    return !chosen.isEmpty() && load(chosen);
}

// FileName changes only when the file is really loaded: a refused file must not become the
// target of the next Save.
bool FileCommands::load(const QString& path) {
    const ReadResult result = readtextfile(path);
    if (result.status == ReadStatus::TooLarge) dialogs_.showmessage(toolongmessage());
    if (result.status == ReadStatus::Failed)
        dialogs_.showmessage(cannotopenmessage(QFileInfo(path).fileName(), result.error));
    if (result.status != ReadStatus::Ok) return false;
    dialog_.FileName = path;
    linebreaks_ = result.linebreaks;
    text_.setText(result.text.toStdU16String());
    savedtext_ = text_.text();
    savedbytes_ = result.bytes;
    savedpath_ = path;
    settled();
    if (!result.looksliketext) dialogs_.showmessage(nottextmessage(QFileInfo(path).fileName()));
    return true;
}

void FileCommands::recover(const Snapshot& snapshot) {
    dialog_.FileName = snapshot.filename;
    linebreaks_ = snapshot.linebreaks;
    text_.setText(snapshot.text.toStdU16String());
    savedtext_.reset();
    savedbytes_.reset();
}

bool FileCommands::save() {
    if (dialog_.FileName.isEmpty()) return saveas();
    return write();
}

bool FileCommands::saveas() {
    const QString chosen = dialog_.ShowSave();
    if (chosen.isEmpty()) {
        dialogs_.showmessage(notsavedmessage());
        return false;
    }
    dialog_.FileName = chosen;
    return write();
}

bool FileCommands::write() {
    const std::u16string text = text_.text();
    // Unchanged since it was read or written: the same bytes, whatever the text box made of them.
    const QByteArray bytes = savedbytes_ && savedtext_ && text == *savedtext_
                                 ? *savedbytes_
                                 : encodetextfile(QString::fromStdU16String(text), linebreaks_);
    // Recording and pasting can grow a text past what Open accepts.
    if (bytes.size() > maxreadbytes && !dialogs_.confirmsave(toolongtosavewarning())) return false;
    // Another program (a second window of this one) saved the file meanwhile: its change is
    // not overwritten unasked.
    if (changedelsewhere() &&
        !dialogs_.confirmsave(changedelsewherewarning(QFileInfo(dialog_.FileName).fileName()))) {
        dialogs_.showmessage(notsavedmessage());
        return false;
    }
    if (!writetextfile(dialog_.FileName, bytes)) {
        dialogs_.showmessage(notsavedmessage());
        return false;
    }
    savedtext_ = text;
    savedbytes_ = bytes;
    savedpath_ = dialog_.FileName;
    settled();
    return true;
}

bool FileCommands::changedelsewhere() const {
    // Only a file this window read or wrote, under the name it has now.
    if (!savedbytes_ || savedpath_ != dialog_.FileName) return false;
    QFile file;
    if (!openforreading(file, dialog_.FileName)) return false;
    if (file.size() != savedbytes_->size()) return true;
    return file.readAll() != *savedbytes_;
}

bool FileCommands::exporttune(const Rendition& rendition) {
    const QString chosen = dialogs_.askexportname(exportname_);
    if (chosen.isEmpty()) return false;
    exportname_ = chosen;
    const std::optional<ExportFormat> format = exportformatofpath(chosen);
    const bool pdf = isscorepdf(chosen);
    bool written = false;
    // Only a regular file is written from the window: a device is no place for a tune, and
    // a FIFO would hold the window until something read it.
    const QFileInfo target(chosen);
    if ((format || pdf) && (!target.exists() || target.isFile())) {
        // A long text takes a moment to render.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        QString error;
        written = pdf ? writescorepdf(engraved(rendition), title(), chosen, error)
                      : writeexport(rendition, chosen, *format, title(), error);
        QGuiApplication::restoreOverrideCursor();
    }
    if (!written) dialogs_.showmessage(notsavedmessage());
    return written;
}

// A MIDI file's track and a score are named after the text file.
QString FileCommands::title() const {
    return dialog_.FileName.isEmpty() ? QStringLiteral("Untitled")
                                      : QFileInfo(dialog_.FileName).completeBaseName();
}

void FileCommands::clear() { text_.setText(std::u16string()); }

bool FileCommands::maydiscard() {
    if (!modified()) return true;
    switch (dialogs_.askunsaved()) {
        case Dialogs::UnsavedAnswer::Save: return save();
        // The copy of the work goes only once the text is really replaced: a cancelled or
        // failed Open leaves it as it was, and its copy with it.
        case Dialogs::UnsavedAnswer::Discard: return true;
        case Dialogs::UnsavedAnswer::Cancel: break;
    }
    return false;
}
