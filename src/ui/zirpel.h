#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

#include "commondialog.h"
#include "filecommands.h"
#include "gridtimer.h"
#include "perform/performer.h"
#include "textboxadapter.h"
#include "tone/tuning.h"

class QAction;
class QPlainTextEdit;

// The program's one window: the melody text box under the File, Mode and Play! menus.
// It owns all state for the run and wires controls, menus and timers to the logic.
class Zirpel : public QMainWindow {
    Q_OBJECT
public:
    Zirpel(ToneService& tones, KeyStateService& keys, QWidget* parent = nullptr);

    // Shows a text with an OK button, captioned with the application title; replaceable.
    std::function<void(const QString& text)> showmessage;

    QPlainTextEdit* Text1 = nullptr;
    CommonDialog CommonDialog1;
    const Tuning& tuning() const { return tuning_; }
    const Performer& performer() const { return performer_; }
    TextBox& textbox() { return textbox_; }
    const GridTimer& timer1() const { return Timer1; }
    const GridTimer& timer2() const { return Timer2; }

    QAction *mnufile, *mnuopen, *mnusave, *mnusaveas, *mnuclear, *mnuexit;
    QAction *mnumode, *mnuchromatic, *mnuwholetone, *mnumajor, *mnuminor, *mnuhar, *mnuwordbased;
    QAction *mnuplay, *mnugo, *mnustop, *mnurecord;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildmenus();
    void choosemode(QAction* item, Mode mode);
    void playtick();
    void recordtick();
    void highlightplaying();

    Tuning tuning_;
    TextBoxAdapter textbox_;
    GridTimer Timer1;
    GridTimer Timer2;
    Performer performer_;
    FileCommands files_;
    std::array<QAction*, 6> modeitems_{};
};
