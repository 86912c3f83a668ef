#pragma once

#include <QString>
#include <functional>

class QWidget;

// The file dialog shared by Open, Save and Save As. Its file name is the program's only
// memory of which file the text came from or went to.
class CommonDialog {
public:
    enum class Kind { Open, Save };
    // Asks for a file name; an empty result means the user cancelled.
    using Chooser = std::function<QString(Kind kind, const QString& current)>;

    explicit CommonDialog(QWidget* parent);

    // Show the dialog; true when a name was chosen. A cancelled dialog keeps FileName.
    bool ShowOpen() { return show(Kind::Open); }
    bool ShowSave() { return show(Kind::Save); }

    QString FileName;
    Chooser chooser;  // replaceable, so tests need no real dialog

private:
    bool show(Kind kind);
};
