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

// The test machines drop a few milliseconds of audio now and then, whatever plays (measured:
// about one dropout in every few seconds of sound), so a listening test may try again.
inline constexpr int listeningAttempts = 4;
