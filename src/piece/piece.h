#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "commondialog.h"
#include "dialogs.h"
#include "document/snapshot.h"
#include "document/snapshotstore.h"
#include "filecommands.h"
#include "perform/performer.h"
#include "perform/rendition.h"
#include "tone/tuning.h"
#include "voicechoice.h"

class WorkKeeper;

// The piece being played and written, whole: its text (in the text box it is handed), the file
// it belongs to (the file dialog's FileName, handed in too: nothing else keeps a file's name),
// how that file was last saved, the mode and the scale and so the tuning, the tempo, Loop,
// metronome and transpose the performer plays it with, and the voice. It opens, saves,
// recovers and exports; it gives the snapshot of unsaved work and, in one value, what Export,
// Print and the score are made from. It knows no widget: the window shows it and passes the
// user's commands on.
class Piece {
    Q_DECLARE_TR_FUNCTIONS(Piece)
public:
    Piece(CommonDialog& dialog, TextBox& text, ToneService& tones, KeyStateService& keys,
          TickTimer& playtimer, TickTimer& recordtimer, Dialogs& dialogs);
    ~Piece();

    Performer& performer() { return performer_; }
    const Performer& performer() const { return performer_; }
    FileCommands& file() { return files_; }
    const FileCommands& file() const { return files_; }
    VoiceChoice& voices() { return voices_; }
    const VoiceChoice& voices() const { return voices_; }
    // The transpose is set on the tuning itself (Play! ▸ Transpose), then `retuned` is called.
    Tuning& tuning() { return tuning_; }
    const Tuning& tuning() const { return tuning_; }
    // The Mode item chosen, and the mode whose scale the tuning holds (Word Based keeps the one
    // before it).
    Mode mode() const { return mode_; }
    Mode scale() const { return scale_; }

    // The letters play in `mode` from now on.
    void choosemode(Mode mode);
    // The tuning changed: the tune playing and the instrument's notes follow, then whoever
    // asked to be told (`onretuned`).
    void retuned();
    void onretuned(std::function<void()> retuned) { retuned_ = std::move(retuned); }

    // The text as it plays now, in one value.
    Rendition rendition() const;
    // File ▸ Export…: the rendition into a file of the user's choice.
    bool exporttune() { return files_.exporttune(rendition()); }

    // Ends a recording, asks about a changed text, then opens the named file or, with no
    // name, the one the user chooses. True when the text was replaced by the file's.
    bool open(const QString& path);
    // Runs when the text settled in a file: it was opened or saved (the file is FileName).
    void onsettled(std::function<void()> settled) { settled_ = std::move(settled); }

    // Keeps a snapshot of unsaved work in the store while the program runs; a failure to write
    // one is said, once.
    void keepwork(SnapshotStore& store);
    // The text changed: a snapshot follows.
    void changed();
    // The work as it is now, or nothing when the text is as it was last opened or saved.
    std::optional<Snapshot> unsavedwork() const;
    // Offers back the work that instances which ended without saving it left in the store,
    // and says, once, what could not be read. True when a text was taken back.
    bool offerrecovery();
    // The window is to close: ends a recording and asks about a changed text. False when the
    // user cancelled or the save failed, and the piece must stay.
    bool mayclose();
    // The session or the program is ending: the work is kept as it is for the next start.
    void endsession();

private:
    // Puts one orphan's work back: its text, its file and mode.
    void recover(SnapshotStore::Orphan& orphan);

    CommonDialog& dialog_;
    TextBox& text_;
    Dialogs& dialogs_;
    Tuning tuning_;
    VoiceChoice voices_;
    Performer performer_;
    FileCommands files_;
    Mode mode_ = Mode::Chromatic;
    Mode scale_ = Mode::Chromatic;
    std::function<void()> retuned_;
    std::function<void()> settled_;
    SnapshotStore* store_ = nullptr;
    std::unique_ptr<WorkKeeper> keeper_;
};
