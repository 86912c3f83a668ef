#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The program itself in a real window on the test display, driven with real key events
// through xdotool.
// The text as the copy of unsaved work of a program whose HOME is `home` (its XDG folders in
// it, as the tests make them) keeps it, once it holds `expected` (or after `timeoutms`; with
// an empty `expected`, once it holds anything).
QString keptworkin(const QString& home, const QString& expected, int timeoutms = 10000);

class RealApp {
public:
    // False when there is no display or xdotool here.
    static bool available();
    // Runs xdotool (or another X tool) and returns its trimmed output.
    static QString run(const QString& program, const QStringList& arguments, int timeoutms = 10000);
    static void xdo(const QStringList& arguments) { run(QStringLiteral("xdotool"), arguments); }
    // Windows currently shown with exactly this title.
    static QStringList windowsnamed(const QString& title);
    static void autorepeat(bool on);  // the display's key auto-repeat, 250 ms then 30 per second

    ~RealApp();
    // Starts the program with these arguments and the keyboard in this layout; returns once
    // the window has the focus.
    bool start(const QString& workdir = QString(), const QStringList& arguments = {},
               const QString& layout = QStringLiteral("us"));
    static QString program();            // the program under test
    QMap<QString, QString> environment;  // set for the program on top of the test's own
    void focus();
    void keys(const QStringList& keys);  // xdotool key names: "q", "shift+a", "ctrl+g"
    void keydown(const QString& key) { xdo({QStringLiteral("keydown"), key}); }
    void keyup(const QString& key) { xdo({QStringLiteral("keyup"), key}); }
    void type(const QString& text);
    bool running() const { return process_.state() == QProcess::Running; }
    bool waitforexit(int timeoutms) { return process_.waitForFinished(timeoutms); }
    // Sends the program a signal (SIGKILL: as a crash or a power cut ends it).
    void sendsignal(int signal);
    qint64 pid() const { return process_.processId(); }
    // How it ended: normally (true) with this status, or by a signal (false).
    bool exitednormally() const { return process_.exitStatus() == QProcess::NormalExit; }
    int exitcode() const { return process_.exitCode(); }
    QString windowid() const { return window_; }
    // The text as the program's copy of unsaved work keeps it, once it holds `expected` (or
    // after `timeoutms`).
    QString keptwork(const QString& expected, int timeoutms = 10000) const {
        return keptworkin(home_.path(), expected, timeoutms);
    }

private:
    QProcess process_;
    QString window_;
    QTemporaryDir home_;  // the program's HOME and XDG folders: no user settings read or written
};
