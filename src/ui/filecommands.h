#pragma once

#include <QString>
#include <functional>

#include "commondialog.h"
#include "perform/controls.h"

inline const QString toolongmessage = QStringLiteral("This file is longer than 32Kb");
inline const QString notsavedmessage = QStringLiteral("File not saved");

// The File menu commands between the text box and text files. Only the messages named above
// are ever shown; every other Open failure ends the command silently.
class FileCommands {
public:
    using Message = std::function<void(const QString& text)>;

    FileCommands(CommonDialog& dialog, TextBox& text, Message message)
        : dialog_(dialog), text_(text), message_(std::move(message)) {}

    bool open();  // true when the text box received the file
    void save();  // asks for a name first when there is none yet
    void saveas();
    void clear();

private:
    void write();

    CommonDialog& dialog_;
    TextBox& text_;
    Message message_;
};
