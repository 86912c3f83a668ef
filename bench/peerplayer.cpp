#include "peerplayer.h"

#include <QProcess>
#include <cmath>
#include <numbers>
#include <vector>

#include "document/audiofile.h"
#include "support/soundcapture.h"

Capture peerplay(Peer peer, int latency, double seconds, const QString& folder) {
    const QString sine = folder + QStringLiteral("/sine.wav");
    {
        AudioWriter wav(sine, AudioFormat::Wav, 48000);
        std::vector<float> block(48000);
        for (int second = 0; second < seconds; ++second) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 220 * (i / 48000.0)));
            wav.write(block.data(), block.size());
        }
        wav.commit();
    }
    SoundCapture capture;
    if (!capture.start()) return {};
    if (peer == Peer::PwCat)
        QProcess::execute(QStringLiteral("pw-cat"),
                          {QStringLiteral("--playback"), QStringLiteral("--latency"),
                           QStringLiteral("%1us").arg(latency * 1'000'000 / 48000), sine});
    else
        QProcess::execute(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=%1").arg(latency), sine});
    return capture.stop();
}
