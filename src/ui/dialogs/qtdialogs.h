#pragma once

#include <QCoreApplication>

#include "piece/dialogs.h"

class QSettings;
class QWidget;

// The program's questions as Qt's file dialogs and message boxes, captioned "zirpeleditor".
class QtDialogs : public Dialogs {
    Q_DECLARE_TR_FUNCTIONS(QtDialogs)

public:
    // The window the dialogs belong to; they are centred on it and block only it.
    void setparent(QWidget* parent) { parent_ = parent; }
    // Where the folder of the last file chosen is remembered between runs; a dialog with no
    // file of its own starts there.
    void remember(QSettings* settings) { settings_ = settings; }

    QString askfilename(FileKind kind, const QString& current) override;
    void showmessage(const QString& text) override;
    UnsavedAnswer askunsaved() override;
    bool confirmsave(const QString& warning) override;
    QString askexportname(const QString& current) override;
    QString asksoundfont(const QString& current) override;
    bool askprinter(QPrinter& printer) override;
    RecoverAnswer askrecover(const QString& filename, const QDateTime& taken) override;
    RecoverChoice askrecoverone(const std::vector<KeptWork>& kept) override;
    std::optional<int> asknumber(const QString& title, const QString& label, int value, int lowest,
                                 int highest) override;

private:
    QString startat(const QString& current) const;
    void chosen(const QString& name);

    QWidget* parent_ = nullptr;
    QSettings* settings_ = nullptr;
};
