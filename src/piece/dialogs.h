#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class QPrinter;

// The questions the window puts to the user. The program hands in Qt's dialogs; tests hand
// in answers of their own.
class Dialogs {
public:
    enum class FileKind { Open, Save };
    enum class UnsavedAnswer { Save, Discard, Cancel };
    enum class RecoverAnswer { Recover, Discard, Later };

    virtual ~Dialogs() = default;
    // A file name chosen by the user, starting from `current`; empty when cancelled.
    virtual QString askfilename(FileKind kind, const QString& current) = 0;
    // A text with an OK button only, captioned with the application title.
    virtual void showmessage(const QString& text) = 0;
    // Whether a changed text is saved before it is closed or replaced.
    virtual UnsavedAnswer askunsaved() = 0;
    // A warning before saving, answered Save (true) or Cancel (false).
    virtual bool confirmsave(const QString& warning) = 0;
    // The file a tune is exported to, with an extension that names its format (wav, flac,
    // ogg, opus, mp3, mid for a MIDI file, musicxml for the score, pdf for its pages); empty
    // when cancelled.
    virtual QString askexportname(const QString& current) = 0;
    // A SoundFont file (.sf2, .sf3) for the instruments, starting from `current`; empty when
    // cancelled.
    virtual QString asksoundfont(const QString& current) = 0;
    // Whether unsaved work kept when the program last ended is recovered: the file it
    // belongs to (empty for a text never saved) and when it was kept.
    virtual RecoverAnswer askrecover(const QString& filename, const QDateTime& taken) = 0;
    // The same for several texts at once, in one list: Recover takes the one chosen (its
    // index in `kept`), Discard discards them all, Later keeps them all for the next start.
    struct KeptWork {
        QString filename;
        QDateTime taken;
    };
    struct RecoverChoice {
        RecoverAnswer answer = RecoverAnswer::Later;
        std::size_t index = 0;
    };
    virtual RecoverChoice askrecoverone(const std::vector<KeptWork>& kept) = 0;
    // Where the score is printed: the printer (or file) and the pages, set up in `printer`;
    // false when cancelled.
    virtual bool askprinter(QPrinter& printer) = 0;
    // A whole number from `lowest` to `highest`, starting at `value`; empty when cancelled.
    virtual std::optional<int> asknumber(const QString& title, const QString& label, int value, int lowest,
                                         int highest) = 0;
};
