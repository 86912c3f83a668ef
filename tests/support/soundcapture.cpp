#include "soundcapture.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>

namespace {
QString sinkname() { return qEnvironmentVariable("ZIRPEL_TEST_SINK"); }

// Gives an empty string when pactl fails to start, which the callers read as no server or no
// recorder yet.
QString pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pipewiredir() { return qEnvironmentVariable("ZIRPEL_TEST_PIPEWIRE_DIR"); }

QProcessEnvironment pipewireenvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), pipewiredir());
    return environment;
}

// The links of the private PipeWire's graph, as pw-link lists them.
QString pipewirelinks() {
    QProcess process;
    process.setProcessEnvironment(pipewireenvironment());
    process.start(QStringLiteral("pw-link"), {QStringLiteral("--links")});
    process.waitForFinished(5000);
    // A failed pw-link reads as no links, so a caller that polls simply tries again.
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}
}  // namespace

bool SoundCapture::available(Server server) {
    if (sinkname().isEmpty()) return false;
    if (server == Server::PipeWire) {
        QProcess process;
        process.setProcessEnvironment(pipewireenvironment());
        // Object 0 is the PipeWire core, so the question succeeds only if the daemon answers.
        process.start(QStringLiteral("pw-cli"), {QStringLiteral("info"), QStringLiteral("0")});
        return !pipewiredir().isEmpty() && process.waitForFinished(5000) && process.exitCode() == 0;
    }
    return pactl({QStringLiteral("info")}).contains(QStringLiteral("Server"));
}

bool SoundCapture::startpipewire() {
    recorder_.setProcessEnvironment(pipewireenvironment());
    recorder_.start(
        QStringLiteral("pw-record"),
        {QStringLiteral("--target"), sinkname(), QStringLiteral("-P"),
         QStringLiteral("{ stream.capture.sink=true }"), QStringLiteral("--rate"), QStringLiteral("48000"),
         QStringLiteral("--channels"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("s16"),
         dir_.filePath(QStringLiteral("capture.wav"))});
    if (!recorder_.waitForStarted(5000)) return false;
    QElapsedTimer waited;
    waited.start();
    while (!pipewirelinks().contains(QStringLiteral("pw-record"))) {
        if (waited.elapsed() > 5000) return false;
        QThread::msleep(10);
    }
    QThread::msleep(200);
    return true;
}

bool SoundCapture::start() {
    if (server_ == Server::PipeWire) return startpipewire();
    const auto sourceoutputs = [] {
        const QString listed =
            pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                .trimmed();
        return listed.isEmpty() ? 0 : listed.count(u'\n') + 1;
    };
    // The test server's sink has a pacing listener of its own; PipeWire's PulseAudio service
    // has none: the recorder is one more than were there.
    const qsizetype before = sourceoutputs();
    recorder_.start(
        QStringLiteral("parecord"),
        {QStringLiteral("-d"), sinkname() + QStringLiteral(".monitor"), QStringLiteral("--latency-msec=10"),
         QStringLiteral("--file-format=wav"), QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
         QStringLiteral("--format=s16le"), dir_.filePath(QStringLiteral("capture.wav"))});
    if (!recorder_.waitForStarted(5000)) return false;
    QElapsedTimer waited;
    waited.start();
    while (sourceoutputs() <= before) {
        if (waited.elapsed() > 5000) return false;
        QThread::msleep(10);
    }
    // The sink keeps a steady pace (scripts/test-sound-server.sh): a recorder joins it
    // without waking it.
    QThread::msleep(200);
    return true;
}

Capture SoundCapture::stop() {
    // Sound still on its way to the recorder gets 300 ms to arrive before the recording ends.
    QThread::msleep(300);
    // SIGTERM (pw-record: SIGINT) lets the recorder finish the WAV header.
    ::kill(static_cast<pid_t>(recorder_.processId()), server_ == Server::PipeWire ? SIGINT : SIGTERM);
    // The file is complete only once the recorder has exited, so reading has to wait for that.
    recorder_.waitForFinished(5000);
    return readwav(dir_.filePath(QStringLiteral("capture.wav")));
}

// The old values are saved by the initialisers, before the body overwrites them. qgetenv() returns
// the same empty array for an unset variable and an empty one, so the two flags keep them apart.
UsingServer::UsingServer(SoundCapture::Server server)
    : pipewire_(server == SoundCapture::Server::PipeWire),
      runtimeBefore_(qgetenv("PIPEWIRE_RUNTIME_DIR")),
      audioBefore_(qgetenv("ZIRPEL_AUDIO")),
      hadRuntime_(qEnvironmentVariableIsSet("PIPEWIRE_RUNTIME_DIR")),
      hadAudio_(qEnvironmentVariableIsSet("ZIRPEL_AUDIO")) {
    if (!pipewire_) return;
    qputenv("PIPEWIRE_RUNTIME_DIR", pipewiredir().toLocal8Bit());
    qputenv("ZIRPEL_AUDIO", "pipewire");
}

UsingServer::~UsingServer() {
    // For PulseAudio nothing was changed, so nothing is put back.
    if (!pipewire_) return;
    hadRuntime_ ? qputenv("PIPEWIRE_RUNTIME_DIR", runtimeBefore_) : qunsetenv("PIPEWIRE_RUNTIME_DIR");
    hadAudio_ ? qputenv("ZIRPEL_AUDIO", audioBefore_) : qunsetenv("ZIRPEL_AUDIO");
}
