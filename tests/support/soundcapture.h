#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "audioanalysis.h"

// Records the private test sound server's null sink (named by ZIRPEL_TEST_SINK) into a WAV
// file while a test plays into it.
class SoundCapture {
public:
    // False when no test sound server runs here.
    static bool available();

    bool start();    // returns once the recorder is attached and the sink is awake
    Capture stop();  // ends the recording and reads it

private:
    QTemporaryDir dir_;
    QProcess recorder_;
};

// A listening test may try once more: the sound server of a loaded machine can still lose
// a moment of audio.
inline constexpr int listeningAttempts = 2;
