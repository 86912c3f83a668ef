#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "document/snapshotstore.h"
#include "perform/midiletters.h"
#include "piece/piece.h"
#include "ui/look/theme.h"
#include "ui/menus/filemenu.h"
#include "ui/menus/helpmenu.h"
#include "ui/menus/modemenu.h"
#include "ui/menus/playmenu.h"
#include "ui/menus/viewmenu.h"
#include "ui/menus/voicemenu.h"
#include "ui/window/gridtimer.h"
#include "ui/window/midichoice.h"
#include "ui/window/midikeys.h"
#include "ui/window/textboxadapter.h"

class QAction;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QSettings;
class Announcer;
class ScoreView;

// The program's window: the melody text box under the File, Mode, Voice, Play!, View and Help
// menus. It shows the piece (Piece: the text's file, mode, tuning, practice values and voice)
// and passes the user's commands on to it; each menu is a class of its own that it creates and
// connects. Its controls carry object names ("Text1", "mnuopen", ...) by which tests find them.
class Zirpel : public QMainWindow {
    Q_OBJECT
public:
    Zirpel(ToneService& tones, KeyStateService& keys, Dialogs& dialogs, QWidget* parent = nullptr);
    ~Zirpel() override;

    // Remembers the recent files and the window's place in these settings, and puts the
    // window back where it was.
    void remember(QSettings& settings);
    // Keeps a snapshot of unsaved work in the store while the program runs.
    void keepwork(SnapshotStore& store) { piece_.keepwork(store); }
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
    void chooseinstrument(const Preset& preset) { piece_.voices().chooseinstrument(preset); }
    const std::optional<Preset>& instrument() const { return piece_.voices().instrument(); }
    QString soundfont() const { return piece_.voices().soundfont(); }
    // Loads another SoundFont for the instruments (the current one is played on it).
    void choosesoundfont(const QString& path) { piece_.voices().choosesoundfont(path); }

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

    const Piece& piece() const { return piece_; }
    const Tuning& tuning() const { return piece_.tuning(); }
    ViewMenu& view() { return *view_; }
    HelpMenu& help() { return *help_; }
    // View ▸ Score's window, once it has been shown (null before).
    ScoreView* score() const { return score_; }
    PracticeMenu& practice() { return play_->practice(); }
    const Performer& performer() const { return piece_.performer(); }
    TextBox& textbox() { return textbox_; }
    const GridTimer& timer1() const { return Timer1; }
    const GridTimer& timer2() const { return Timer2; }
    QString filename() const { return CommonDialog1.FileName; }
    bool modified() const { return piece_.file().modified(); }
    Mode mode() const { return piece_.mode(); }
    Voice voice() const { return piece_.voices().voice(); }
    const RecentFiles& recent() const { return file_->recent(); }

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
    // The tuning changed: the keyboard map and the score follow.
    void retuned();
    // What Go! from the caret plays: the selection, or from the caret to the end.
    std::pair<std::size_t, std::size_t> caretrange() const;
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
    TextBoxAdapter textbox_;
    GridTimer Timer1;
    GridTimer Timer2;
    Piece piece_;
    Dialogs& dialogs_;
    QSettings* settings_ = nullptr;
    bool sessionending_ = false;

    FileMenu* file_ = nullptr;
    ModeMenu* modes_ = nullptr;
    VoiceMenu* voicemenu_ = nullptr;
    PlayMenu* play_ = nullptr;
    ViewMenu* view_ = nullptr;
    HelpMenu* help_ = nullptr;
    Announcer* announcer_ = nullptr;
    bool closing_ = false;  // the window has agreed to close: the program is ending
    ScoreView* score_ = nullptr;
    std::function<QString()> soundsystem_;
    int highlighted_ = -1;
    MidiService* midi_ = nullptr;
    MidiChoice midichoice_;
    MidiKeys midikeys_;  // notes coming in, as letter keys typed into Text1
};
