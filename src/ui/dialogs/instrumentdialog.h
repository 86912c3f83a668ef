#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "tone/instruments.h"

class QLabel;
class QLineEdit;
class QListWidget;

// Every preset of a SoundFont by bank, program and name, with a filter box: the one the user
// picks becomes the voice. The presets may come after the dialog opens (the font loads).
class InstrumentDialog : public QDialog {
    Q_OBJECT
public:
    explicit InstrumentDialog(QWidget* parent = nullptr);

    void setpresets(const std::vector<Preset>& presets, const std::optional<Preset>& current);
    // The font could not be loaded: the dialog says why and offers nothing.
    void setfailure(const QString& why);
    std::optional<Preset> chosen() const;

private:
    void filter(const QString& text);

    QLabel* status_;
    QLineEdit* filter_;
    QListWidget* list_;
    std::vector<Preset> presets_;
};
