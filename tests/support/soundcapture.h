#pragma once

#include <QMetaType>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "audioanalysis.h"

// Records the private test sound server's null sink (named by ZIRPEL_TEST_SINK) into a WAV
// file while a test plays into it: PulseAudio's, or the private PipeWire daemon's whose
// runtime folder ZIRPEL_TEST_PIPEWIRE_DIR names (scripts/with-test-services.sh starts both).
class SoundCapture {
public:
    enum class Server { Pulse, PipeWire };
    explicit SoundCapture(Server server = Server::Pulse) : server_(server) {}

    // False when no test sound server runs here.
    static bool available(Server server = Server::Pulse);

    bool start();    // returns once the recorder is attached and the sink is awake
    Capture stop();  // ends the recording and reads it

private:
    bool startpipewire();
    Server server_;
    QTemporaryDir dir_;
    QProcess recorder_;
};

Q_DECLARE_METATYPE(SoundCapture::Server)

// While it lives, this process's tone services reach only the test server named: for
// PipeWire, only the private PipeWire daemon; for PulseAudio, as they would anyway.
class UsingServer {
public:
    explicit UsingServer(SoundCapture::Server server);
    ~UsingServer();
    UsingServer(const UsingServer&) = delete;
    UsingServer& operator=(const UsingServer&) = delete;

private:
    bool pipewire_;
    QByteArray runtimeBefore_, audioBefore_;
    bool hadRuntime_, hadAudio_;
};
