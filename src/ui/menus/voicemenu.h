#pragma once

#include <QObject>
#include <utility>
#include <vector>

#include "piece/dialogs.h"
#include "piece/voicechoice.h"

class QAction;
class QMenuBar;
class QWidget;

// The Voice menu: the program's own voices and the instruments of a SoundFont (a short list,
// More Instruments…, SoundFont…), shown as the voice choice has them; the choice itself is
// VoiceChoice's.
class VoiceMenu : public QObject {
    Q_OBJECT
public:
    // `window` is where the instrument dialog opens.
    VoiceMenu(QMenuBar& bar, VoiceChoice& voices, Dialogs& dialogs, QWidget& window,
              QObject* parent = nullptr);

    // The items checked and enabled as the voice choice is now.
    void showchoice();

private:
    void presetsloaded(const QString& font);
    void choosemoreinstruments();
    void asksoundfont();

    VoiceChoice& voices_;
    Dialogs& dialogs_;
    QWidget& window_;
    QAction *mnusine, *mnusquare, *mnumoreinstruments, *mnusoundfont, *mnunoinstruments;
    std::vector<std::pair<QAction*, int>> instrumentitems_;  // the short list, by program
};
