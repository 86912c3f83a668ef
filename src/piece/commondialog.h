#pragma once

#include <QString>

#include "dialogs.h"

// The file dialog shared by Open, Save and Save As. Its file name is the program's only
// memory of which file the text came from or went to.
class CommonDialog {
public:
    explicit CommonDialog(Dialogs& dialogs) : dialogs_(dialogs) {}

    // Show the dialog and return the chosen name, empty when cancelled. The command that
    // asked decides whether the name becomes FileName: Open takes it only once the file loaded.
    QString ShowOpen() { return dialogs_.askfilename(Dialogs::FileKind::Open, FileName); }
    QString ShowSave() { return dialogs_.askfilename(Dialogs::FileKind::Save, FileName); }

    QString FileName;

private:
    Dialogs& dialogs_;
};
