#pragma once

#include <QLabel>
#include <QTimer>

// Says a short message to a screen reader at once, and shows it to everyone for a few
// seconds over the lower left corner of the text: a label that takes no keys, which a screen
// reader meets as a notification (spoken and flashed on a braille display as it appears).
class Announcer : public QLabel {
    Q_OBJECT
public:
    explicit Announcer(QWidget& beside);

    // Shows `message` over the lower left corner of `beside`, in place of any before it.
    void say(const QString& message);

private:
    QWidget& beside_;
    QTimer hide_;
};
