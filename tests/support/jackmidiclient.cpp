#include "jackmidiclient.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <QElapsedTimer>
#include <QThread>

namespace {
void quiet(const char*) {}
}  // namespace

JackMidiClient::~JackMidiClient() { close(); }

bool JackMidiClient::serverup() {
    jack_set_error_function(&quiet);
    jack_set_info_function(&quiet);
    jack_status_t status{};
    jack_client_t* client = jack_client_open("zirpeltest-probe", JackNoStartServer, &status);
    if (!client) return false;
    jack_client_close(client);
    return true;
}

bool JackMidiClient::open(const QString& name) {
    jack_set_error_function(&quiet);
    jack_set_info_function(&quiet);
    jack_status_t status{};
    auto* client = jack_client_open(name.toUtf8().constData(), JackNoStartServer, &status);
    if (!client) return false;
    client_ = client;
    name_ = QString::fromUtf8(jack_get_client_name(client));
    in_ = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, &JackMidiClient::process, this);
    return in_ && out_ && jack_activate(client) == 0;
}

void JackMidiClient::close() {
    if (!client_) return;
    jack_client_close(static_cast<jack_client_t*>(client_));
    client_ = nullptr;
}

QString JackMidiClient::inputname() const { return name_ + QStringLiteral(":in"); }
QString JackMidiClient::outputname() const { return name_ + QStringLiteral(":out"); }

bool JackMidiClient::connect(const QString& from, const QString& to) {
    auto* client = static_cast<jack_client_t*>(client_);
    QElapsedTimer waited;
    waited.start();
    while (!jack_port_by_name(client, from.toUtf8().constData()) ||
           !jack_port_by_name(client, to.toUtf8().constData())) {
        if (waited.elapsed() > 5000) return false;
        QThread::msleep(20);
    }
    const int result = jack_connect(client, from.toUtf8().constData(), to.toUtf8().constData());
    return result == 0 || result == EEXIST;
}

int JackMidiClient::process(std::uint32_t frames, void* user) {
    auto* self = static_cast<JackMidiClient*>(user);
    void* in = jack_port_get_buffer(static_cast<jack_port_t*>(self->in_), frames);
    void* out = jack_port_get_buffer(static_cast<jack_port_t*>(self->out_), frames);
    jack_midi_clear_buffer(out);
    // Each event is stamped with the moment its period is handled here: no earlier than it
    // was sent, and later by at most a period and the wake-up of this thread. (JACK's own
    // frame times drift by milliseconds on the dummy driver of a busy machine.)
    const auto now = Clock::now();
    std::lock_guard lock(self->mutex_);
    const std::uint32_t count = jack_midi_get_event_count(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, in, i) != 0) continue;
        self->received_.push_back({now, std::vector<std::uint8_t>(event.buffer, event.buffer + event.size)});
    }
    for (const auto& bytes : self->outgoing_) jack_midi_event_write(out, 0, bytes.data(), bytes.size());
    self->outgoing_.clear();
    return 0;
}

bool JackMidiClient::inputconnected() const {
    return in_ && jack_port_connected(static_cast<jack_port_t*>(in_)) > 0;
}

std::vector<JackMidiClient::Event> JackMidiClient::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void JackMidiClient::clearreceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

void JackMidiClient::send(std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    outgoing_.push_back(std::move(bytes));
}
