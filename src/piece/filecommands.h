#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "commondialog.h"
#include "dialogs.h"
#include "document/snapshot.h"
#include "document/textfile.h"
#include "perform/controls.h"
#include "perform/rendition.h"

// What the File commands say, in the user's language.
inline QString toolongmessage() {
    return QCoreApplication::translate("FileCommands", "This file is longer than 32Kb");
}
inline QString notsavedmessage() { return QCoreApplication::translate("FileCommands", "File not saved"); }
inline QString toolongtosavewarning() {
    return QCoreApplication::translate(
        "FileCommands",
        "This text is longer than 32Kb: once saved, the file will not open again in "
        "this program.\nSave it anyway?");
}
inline QString changedelsewherewarning(const QString& name) {
    return QCoreApplication::translate(
               "FileCommands",
               "%1 was changed by another program since it was opened or saved here.\n"
               "Saving replaces that change with this text. Save it anyway?")
        .arg(name);
}
// A file that could not be read, and why.
inline QString cannotopenmessage(const QString& name, const QString& why) {
    return QCoreApplication::translate("FileCommands", "Cannot open %1: %2.").arg(name, why);
}
// A file opened although it does not look like text.
inline QString nottextmessage(const QString& name) {
    return QCoreApplication::translate(
               "FileCommands",
               "%1 does not look like a text file: it holds bytes that are not text.\n"
               "It is shown as text. Saving it unchanged keeps the file as it is; saving "
               "it after a change writes the text shown in place of those bytes.")
        .arg(name);
}

// The File menu commands between the text box and text files.
//
// It remembers the text as it was last opened or saved, so that a changed text is never
// closed or replaced without asking, and the opened file's line-break style, so that a save
// writes the file back in the style it came in. A text saved unchanged since it was opened
// is written as the very bytes that were read (a lone CR, a byte the text box cannot hold).
class FileCommands {
public:
    FileCommands(CommonDialog& dialog, TextBox& text, Dialogs& dialogs)
        : dialog_(dialog), text_(text), dialogs_(dialogs) {}

    // Asks for a file unless one is named; true when the text box received it.
    bool open(const QString& path = QString());
    bool save();  // asks for a name first when there is none yet
    bool saveas();
    void clear();
    // Writes the rendition (the text as Go! plays it) into a sound, MIDI or MusicXML file of
    // the user's choice; a name ending in .pdf gets the score, as File ▸ Print… draws it.
    bool exporttune(const Rendition& rendition);
    // What a MIDI file's track, a score and a printout are named: the file's name without its
    // extension, or "Untitled".
    QString title() const;

    // Puts recovered work back: its text, the file it belongs to and that file's line-break
    // style. It stays changed until it is saved; nothing is written here.
    void recover(const Snapshot& snapshot);
    LineBreaks linebreaks() const { return linebreaks_; }

    // The text differs from the one last opened or saved (at first, from empty).
    bool modified() const { return differs(text_.text()); }
    // Whether this text (the text box's, taken by the caller) differs from it.
    bool differs(const std::u16string& text) const { return !savedtext_ || text != *savedtext_; }
    // Runs whenever the text stops being work of its own: it was opened or saved (on disk,
    // in FileName).
    void onsettled(std::function<void()> settled) { settled_ = std::move(settled); }
    // Before a changed text is closed or replaced: asks whether to save it. False when the
    // user cancelled or the save failed, and the text must stay.
    bool maydiscard();

private:
    // The file on disk is no longer what this window last read or wrote there.
    bool changedelsewhere() const;
    bool load(const QString& path);
    bool write();

    CommonDialog& dialog_;
    TextBox& text_;
    Dialogs& dialogs_;
    void settled() const {
        if (settled_) settled_();
    }

    // The text as last opened or saved; nothing for recovered work, which differs from the
    // file until it is saved.
    std::optional<std::u16string> savedtext_ = std::u16string();
    // The bytes of the file that text was read from or written to; nothing for a text never
    // on disk.
    std::optional<QByteArray> savedbytes_;
    std::function<void()> settled_;
    QString exportname_;
    QString savedpath_;  // where savedbytes_ are on disk
    LineBreaks linebreaks_ = LineBreaks::CrLf;
};
