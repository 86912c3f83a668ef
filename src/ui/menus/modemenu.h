#pragma once

#include <QObject>
#include <vector>

#include "tone/tuning.h"

class QAction;
class QMenuBar;

// The Mode menu: one checked item for each mode, made from one table that binds each item to
// its Mode value (a mode added is a row there).
class ModeMenu : public QObject {
    Q_OBJECT
public:
    explicit ModeMenu(QMenuBar& bar, QObject* parent = nullptr);

    // Checks the item of `mode` alone.
    void show(Mode mode);

signals:
    void chosen(Mode mode);

private:
    std::vector<std::pair<QAction*, Mode>> items_;
};
