#include "realapp.h"

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "document/snapshot.h"

#ifndef ZIRPEL_PROGRAM
#error "ZIRPEL_PROGRAM must name the program under test"
#endif

bool RealApp::available() {
    return qEnvironmentVariableIsSet("DISPLAY") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

QString RealApp::run(const QString& program, const QStringList& arguments, int timeoutms) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(timeoutms);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList RealApp::windowsnamed(const QString& title) {
    // xdotool takes the name as a regular expression: escaping keeps punctuation in a title
    // literal, and the anchors keep longer titles from matching.
    const QString found =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral("^%1$").arg(QRegularExpression::escape(title))});
    // Splitting an empty string would give a list of one empty string, which a caller would take
    // for a window.
    return found.isEmpty() ? QStringList{} : found.split(u'\n');
}

void RealApp::autorepeat(bool on) {
    run(QStringLiteral("xset"), on ? QStringList{QStringLiteral("r"), QStringLiteral("rate"),
                                                 QStringLiteral("250"), QStringLiteral("30")}
                                   : QStringList{QStringLiteral("r"), QStringLiteral("off")});
}

// The program has to be gone before the members are destroyed, because home_ removes the folder it
// writes to. It gets 3 s to quit by itself before it is killed; the last wait returns at once if
// it has already ended.
RealApp::~RealApp() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(3000);
    }
}

// Benchmarks may compare another build of the program (ZIRPEL_BENCH_PROGRAM) with this one.
QString RealApp::program() {
    return qEnvironmentVariable("ZIRPEL_BENCH_PROGRAM", QStringLiteral(ZIRPEL_PROGRAM));
}

bool RealApp::start(const QString& workdir, const QStringList& arguments, const QString& layout) {
    // The layout and the auto-repeat belong to the display, not to the child, so they stay changed
    // after this object is gone.
    run(QStringLiteral("setxkbmap"), {layout});
    autorepeat(false);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("none"));
    // The file dialogs remember folders and recent files: they go to a folder of the test's.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is replaced further down, and a PulseAudio client looks for its socket
    // there. The old place is therefore named outright: /run/user/1000 becomes
    // unix:/run/user/1000/pulse/native.
    if (!runtime.isEmpty() && !env.contains(QStringLiteral("PULSE_SERVER")))
        env.insert(QStringLiteral("PULSE_SERVER"),
                   QStringLiteral("unix:") + runtime + QStringLiteral("/pulse/native"));
    // A PipeWire daemon of this runtime folder stays reachable too (none runs in the test
    // services' one, where the PulseAudio server plays).
    if (!runtime.isEmpty() && !env.contains(QStringLiteral("PIPEWIRE_RUNTIME_DIR")))
        env.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), home_.path());
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        // XDG_STATE_HOME becomes the folder xdg_state_home in the temporary HOME; the settings
        // path below and keptworkin() spell these lower-case names out, so they must change
        // together.
        const QString folder = home_.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        // The XDG rules want the runtime folder open to its owner alone, and Qt checks this.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(name), folder);
    }
    // Benchmarks may run the program in another voice, as a user who chose it last time:
    // sine, square, or an instrument of the system's SoundFont as BANK:PROGRAM.
    const QString voice = qEnvironmentVariable("ZIRPEL_BENCH_VOICE");
    if (!voice.isEmpty()) {
        const QString folder = home_.filePath(QStringLiteral("xdg_config_home/zirpeleditor"));
        QDir().mkpath(folder);
        QFile settings(folder + QStringLiteral("/zirpeleditor.conf"));
        // The colon decides: "0:40" writes voice=instrument and instrument=0:40, while "sine"
        // writes voice=sine.
        const QByteArray chosen = voice.contains(u':') ? "voice=instrument\ninstrument=" + voice.toUtf8()
                                                       : "voice=" + voice.toUtf8();
        if (settings.open(QIODevice::WriteOnly)) settings.write("[General]\n" + chosen + "\n");
    }
    // Inserted last, so that a test's own entries win over everything set above.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) env.insert(it.key(), it.value());
    process_.setProcessEnvironment(env);
    if (!workdir.isEmpty()) process_.setWorkingDirectory(workdir);
    // Its output comes to this process, never straight to the test runner's pipe, which a
    // program left running would hold open.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program(), arguments);
    if (!process_.waitForStarted(5000)) return false;
    QElapsedTimer waited;
    waited.start();
    // A started process has no window yet, so the display is asked every 20 ms, for up to 10 s.
    while (window_.isEmpty() && waited.elapsed() < 10000) {
        const QStringList found = windowsnamed(QStringLiteral("Zirpel!"));
        if (!found.isEmpty())
            window_ = found.first();
        else
            QThread::msleep(20);
    }
    // The program may still be running here; the destructor ends it.
    if (window_.isEmpty()) return false;
    focus();
    return true;
}

void RealApp::focus() {
    // There is no window manager: nothing has the keyboard until it is given.
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window_});
    QThread::msleep(100);
}

void RealApp::sendsignal(int signal) {
    // Without a running process processId() is 0, and kill() with 0 would signal the test's own
    // process group.
    if (process_.state() == QProcess::Running) ::kill(static_cast<pid_t>(process_.processId()), signal);
}

void RealApp::keys(const QStringList& keys) { xdo(QStringList{QStringLiteral("key")} + keys); }

void RealApp::type(const QString& text) {
    // At 150 ms a key, 20 characters take about 3 s; run() waits 10 s at most.
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"), text});
}

QString keptworkin(const QString& home, const QString& expected, int timeoutms) {
    QElapsedTimer waited;
    waited.start();
    QString text;
    do {
        QThread::msleep(100);
        const QDir folder(home + QStringLiteral("/xdg_state_home/zirpeleditor"));
        for (const QString& name : folder.entryList({QStringLiteral("*.snapshot")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            Snapshot snapshot;
            if (file.open(QIODevice::ReadOnly) &&
                decodesnapshot(file.readAll(), snapshot) == SnapshotProblem::None)
                text = snapshot.text;
        }
    } while ((expected.isEmpty() ? text.isEmpty() : text != expected) && waited.elapsed() < timeoutms);
    return text;
}
