#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "commondialog.h"
#include "dialogs.h"
#include "document/snapshotstore.h"
#include "filecommands.h"
#include "gridtimer.h"
#include "helpmenu.h"
#include "midichoice.h"
#include "midikeys.h"
#include "perform/midiletters.h"
#include "perform/performer.h"
#include "practicemenu.h"
#include "recentfiles.h"
#include "textboxadapter.h"
#include "theme.h"
#include "tone/sound.h"
#include "tone/tuning.h"
#include "viewmenu.h"
#include "voicechoice.h"

class QAction;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QSettings;
class Announcer;
class ScoreView;
class WorkKeeper;

// The program's window: the melody text box under the File, Mode, Voice, Play!, View and Help
// menus.
// It owns all state for the run and wires controls, menus and timers to the logic.
// Its controls carry object names ("Text1", "mnuopen", ...) by which tests find them.
class Zirpel : public QMainWindow {
    Q_OBJECT
public:
    Zirpel(ToneService& tones, KeyStateService& keys, Dialogs& dialogs, QWidget* parent = nullptr);
    ~Zirpel() override;

    // Remembers the recent files and the window's place in these settings, and puts the
    // window back where it was.
    void remember(QSettings& settings);
    // Keeps a snapshot of unsaved work in the store while the program runs.
    void keepwork(SnapshotStore& store);
    // Offers back the work that instances which ended without saving it left in the store,
    // and says, once, what could not be read.
    void offerrecovery();
    // The session or the program is ending (a logout, a signal): unsaved work is kept for
    // the next start, and closing asks nothing.
    void endsession();

    // SoundFont instruments for the Voice menu; the instrument remembered from the last run
    // is chosen again once the window shows.
    void useinstruments(InstrumentService& instruments);
    // Plays every note on the preset of the current SoundFont; a failure to load it is said
    // and the voice before it plays on.
    void chooseinstrument(const Preset& preset) { voices_.chooseinstrument(preset); }
    const std::optional<Preset>& instrument() const { return voices_.instrument(); }
    QString soundfont() const { return voices_.soundfont(); }
    // Loads another SoundFont for the instruments (the current one is played on it).
    void choosesoundfont(const QString& path) { voices_.choosesoundfont(path); }

    // MIDI ports of the program's own, opened as the user chooses in the Play! menu.
    void usemidi(MidiService& midi);
    // Opens and closes the ports as chosen and remembers the choice; says what could not be
    // had. True when all could.
    bool applymidi(const MidiChoice& choice);
    const MidiChoice& midichoice() const { return midichoice_; }
    // A note begun or ended on the MIDI input: the letter whose note it is in the current
    // mode is pressed (with Shift for the semitone above) or let go, as on the keyboard.
    void playmidinote(int note, bool on);

    // Open: ends a recording, asks about a changed text, then opens the named file or, with
    // no name, the one the user chooses. True when the text box received it.
    bool openfile(const QString& path);

    // A highlight takes a few milliseconds to be painted and reach the screen, and displays
    // add their own frame: each playback tick comes this much before its note is heard.
    static constexpr std::chrono::milliseconds showlead{5};

    // What plays the notes (the sound system), for Help ▸ About.
    void describesound(std::function<QString()> soundsystem) { soundsystem_ = std::move(soundsystem); }

    const Tuning& tuning() const { return tuning_; }
    ViewMenu& view() { return *view_; }
    HelpMenu& help() { return *help_; }
    // View ▸ Score's window, once it has been shown (null before).
    ScoreView* score() const { return score_; }
    PracticeMenu& practice() { return *practice_; }
    const Performer& performer() const { return performer_; }
    TextBox& textbox() { return textbox_; }
    const GridTimer& timer1() const { return Timer1; }
    const GridTimer& timer2() const { return Timer2; }
    QString filename() const { return CommonDialog1.FileName; }
    bool modified() const { return files_.modified(); }
    Mode mode() const { return mode_; }
    Voice voice() const { return voices_.voice(); }
    const RecentFiles& recent() const { return recent_; }

signals:
    // The character highlighted as the one being heard changed: its position in the text
    // box, or -1 when none is.
    void highlighted(int position);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Puts one orphan's work back into the window, in its mode.
    void recover(SnapshotStore::Orphan& orphan);
    // Where the window keeps what it remembers in the settings.
    inline static const QString geometrykey = QStringLiteral("window/geometry");
    inline static const QString scoregeometrykey = QStringLiteral("score/geometry");

    void buildmenus();
    // The window's palettes from the application's: the form's red back, readable text.
    void pinpalettes();
    // Go! highlighted the character at `position` (-1: none): the map lights its key, a screen
    // reader is told.
    void saysplaying(int position);
    QString soundnow() const;
    static QString textboxdescription();
    void fillrecentmenu();
    void settled();
    std::optional<Snapshot> unsavedwork() const;
    void choosemode(QAction* item, Mode mode);
    // The tuning changed: the tune playing, the instrument's notes and the MIDI keys follow.
    void retuned();
    // What Go! from the caret plays: the selection, or from the caret to the end.
    std::pair<std::size_t, std::size_t> caretrange() const;
    void buildvoicemenu(QMenu* menu);
    void checkvoiceitems();
    void presetsloaded(const QString& font);
    void choosemoreinstruments();
    void asksoundfont();
    void choosemidi();
    void sendletterkey(const LetterKey& key, bool down, bool repeat);
    void playtick();
    void recordtick();
    void highlightplaying();
    // The character of the text being heard (0-based), or -1.
    int playingcharacter() const;
    // Play! ▸ Where Am I (zirpelwhere.cpp): the caret's or the playing note's bar, beat, name
    // and place, said and shown; the caret following Go!.
    QString whereami() const;
    void saywhere();
    void followplaying(int position);
    // View ▸ Score (zirpelscore.cpp).
    void showscore(bool shown);
    void savescoreplace();
    void showcaretinscore();
    // The keys go to the score window (shown if it was not); F6 there brings them back.
    void gotoscore();
    void putcaret(std::size_t character);
    void showposition(int position);
    static QString droppedfile(const QMimeData* data);

    QPlainTextEdit* Text1;
    CommonDialog CommonDialog1;
    Tuning tuning_;
    VoiceChoice voices_;
    TextBoxAdapter textbox_;
    GridTimer Timer1;
    GridTimer Timer2;
    Performer performer_;
    FileCommands files_;
    Dialogs& dialogs_;
    QSettings* settings_ = nullptr;
    RecentFiles recent_;
    SnapshotStore* store_ = nullptr;
    std::unique_ptr<WorkKeeper> keeper_;
    bool sessionending_ = false;

    // The items used after the menus are built; the others live in the menus alone.
    QMenu* recentmenu_;
    QAction* mnurecent;
    QAction *mnusine, *mnusquare, *mnumoreinstruments, *mnusoundfont, *mnunoinstruments;
    std::vector<std::pair<QAction*, int>> instrumentitems_;  // the short list, by program
    QAction *mnumidiout, *mnumidiin;
    std::array<QAction*, 6> modeitems_{};  // mnuchromatic ... mnuwordbased, in menu order
    PracticeMenu* practice_ = nullptr;
    ViewMenu* view_ = nullptr;
    HelpMenu* help_ = nullptr;
    Announcer* announcer_ = nullptr;
    bool closing_ = false;  // the window has agreed to close: the program is ending
    ScoreView* score_ = nullptr;
    std::function<QString()> soundsystem_;
    int highlighted_ = -1;
    Mode mode_ = Mode::Chromatic;
    Mode scale_ = Mode::Chromatic;  // the item whose scale the tuning holds (Word Based keeps it)
    ToneService& tones_;
    MidiService* midi_ = nullptr;
    MidiChoice midichoice_;
    MidiKeys midikeys_;  // notes coming in, as letter keys typed into Text1
};
