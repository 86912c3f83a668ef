#include "filecommands.h"

#include "document/textfile.h"

bool FileCommands::open() {
    if (!dialog_.ShowOpen()) return false;
    const ReadResult result = readtextfile(dialog_.FileName);
    if (result.status == ReadStatus::TooLarge) message_(toolongmessage);
    if (result.status != ReadStatus::Ok) return false;
    text_.setText(result.text.toStdU16String());
    return true;
}

void FileCommands::save() {
    if (dialog_.FileName.isEmpty()) {
        saveas();
        return;
    }
    write();
}

void FileCommands::saveas() {
    if (!dialog_.ShowSave()) {
        message_(notsavedmessage);
        return;
    }
    write();
}

void FileCommands::write() {
    const QString text = QString::fromStdU16String(text_.text());
    if (!writetextfile(dialog_.FileName, text)) message_(notsavedmessage);
}

void FileCommands::clear() { text_.setText(std::u16string()); }
