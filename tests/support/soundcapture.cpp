#include "soundcapture.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>

namespace {
QString sinkname() { return qEnvironmentVariable("ZIRPEL_TEST_SINK"); }

QString pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
}  // namespace

bool SoundCapture::available() {
    return !sinkname().isEmpty() && pactl({QStringLiteral("info")}).contains(QStringLiteral("Server"));
}

bool SoundCapture::start() {
    recorder_.start(
        QStringLiteral("parecord"),
        {QStringLiteral("-d"), sinkname() + QStringLiteral(".monitor"), QStringLiteral("--latency-msec=10"),
         QStringLiteral("--file-format=wav"), QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
         QStringLiteral("--format=s16le"), dir_.filePath(QStringLiteral("capture.wav"))});
    if (!recorder_.waitForStarted(5000)) return false;
    QElapsedTimer waited;
    waited.start();
    while (pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
               .trimmed()
               .isEmpty()) {
        if (waited.elapsed() > 5000) return false;
        QThread::msleep(10);
    }
    // A freshly attached recorder can stall the first stream for up to 2 s unless the sink
    // is woken once.
    pactl({QStringLiteral("suspend-sink"), sinkname(), QStringLiteral("1")});
    pactl({QStringLiteral("suspend-sink"), sinkname(), QStringLiteral("0")});
    QThread::msleep(200);
    return true;
}

Capture SoundCapture::stop() {
    QThread::msleep(300);
    // SIGTERM lets the recorder finish the WAV header.
    ::kill(static_cast<pid_t>(recorder_.processId()), SIGTERM);
    recorder_.waitForFinished(5000);
    return readwav(dir_.filePath(QStringLiteral("capture.wav")));
}
