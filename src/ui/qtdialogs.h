#pragma once

#include "dialogs.h"

class QWidget;

// The program's questions as Qt's file dialogs and message boxes, captioned "zirpeleditor".
class QtDialogs : public Dialogs {
public:
    // The window the dialogs belong to; they are centred on it and block only it.
    void setparent(QWidget* parent) { parent_ = parent; }

    QString askfilename(FileKind kind, const QString& current) override;
    void showmessage(const QString& text) override;
    UnsavedAnswer askunsaved() override;
    bool confirmsave(const QString& warning) override;
    QString askexportname(const QString& current) override;

private:
    QWidget* parent_ = nullptr;
};
