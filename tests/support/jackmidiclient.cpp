#include "jackmidiclient.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <QElapsedTimer>
#include <QThread>

namespace {
void quiet(const char*) {}

jack_ringbuffer_t* ring(void* p) { return static_cast<jack_ringbuffer_t*>(p); }
constexpr std::size_t ringbytes = 1 << 20;  // a flood of a thousand notes a second, many times over

// How an event crosses a ring buffer: this header, then its bytes.
struct Header {
    std::int64_t atns;
    std::uint32_t size;
};
}  // namespace

JackMidiClient::~JackMidiClient() { close(); }

// Opens and closes a short-lived client to find out. JackNoStartServer keeps the question itself
// from launching a server.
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
    incoming_ = jack_ringbuffer_create(ringbytes);
    outgoing_ = jack_ringbuffer_create(ringbytes);
    jack_ringbuffer_mlock(ring(incoming_));
    jack_ringbuffer_mlock(ring(outgoing_));
    jack_set_xrun_callback(client, &JackMidiClient::xrun, this);
    in_ = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, &JackMidiClient::process, this);
    return in_ && out_ && jack_activate(client) == 0;
}

void JackMidiClient::close() {
    if (!client_) return;
    // Closing the client first stops the callbacks, which still use the rings. The null pointers
    // afterwards make a second close() do nothing and let send() and drain() return early.
    jack_client_close(static_cast<jack_client_t*>(client_));
    client_ = nullptr;
    jack_ringbuffer_free(ring(incoming_));
    jack_ringbuffer_free(ring(outgoing_));
    incoming_ = outgoing_ = nullptr;
}

QString JackMidiClient::inputname() const { return name_ + QStringLiteral(":in"); }
QString JackMidiClient::outputname() const { return name_ + QStringLiteral(":out"); }

bool JackMidiClient::connect(const QString& from, const QString& to) {
    auto* client = static_cast<jack_client_t*>(client_);
    QElapsedTimer waited;
    waited.start();
    // Ports of another program may appear a little after it starts, so both names are polled every
    // 20 ms for about 5 seconds.
    while (!jack_port_by_name(client, from.toUtf8().constData()) ||
           !jack_port_by_name(client, to.toUtf8().constData())) {
        if (waited.elapsed() > 5000) return false;
        QThread::msleep(20);
    }
    const int result = jack_connect(client, from.toUtf8().constData(), to.toUtf8().constData());
    // A connection that already exists counts as success.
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
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    const std::uint32_t count = jack_midi_get_event_count(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, in, i) != 0) continue;
        const Header header{now, std::uint32_t(event.size)};
        if (jack_ringbuffer_write_space(ring(self->incoming_)) < sizeof header + event.size) continue;
        jack_ringbuffer_write(ring(self->incoming_), reinterpret_cast<const char*>(&header), sizeof header);
        jack_ringbuffer_write(ring(self->incoming_), reinterpret_cast<const char*>(event.buffer), event.size);
    }
    Header header{};
    while (jack_ringbuffer_peek(ring(self->outgoing_), reinterpret_cast<char*>(&header), sizeof header) ==
               sizeof header &&
           jack_ringbuffer_read_space(ring(self->outgoing_)) >= sizeof header + header.size) {
        jack_ringbuffer_read_advance(ring(self->outgoing_), sizeof header);
        if (jack_midi_data_t* data = jack_midi_event_reserve(out, 0, header.size))
            jack_ringbuffer_read(ring(self->outgoing_), reinterpret_cast<char*>(data), header.size);
        else
            jack_ringbuffer_read_advance(ring(self->outgoing_), header.size);
    }
    return 0;
}

int JackMidiClient::xrun(void* user) {
    ++static_cast<JackMidiClient*>(user)->xruns_;
    return 0;
}

void JackMidiClient::drain() const {
    if (!incoming_) return;  // never opened
    Header header{};
    while (jack_ringbuffer_peek(ring(incoming_), reinterpret_cast<char*>(&header), sizeof header) ==
               sizeof header &&
           jack_ringbuffer_read_space(ring(incoming_)) >= sizeof header + header.size) {
        jack_ringbuffer_read_advance(ring(incoming_), sizeof header);
        std::vector<std::uint8_t> bytes(header.size);
        jack_ringbuffer_read(ring(incoming_), reinterpret_cast<char*>(bytes.data()), header.size);
        received_.push_back({Clock::time_point(std::chrono::nanoseconds(header.atns)), std::move(bytes)});
    }
}

bool JackMidiClient::inputconnected() const {
    return in_ && jack_port_connected(static_cast<jack_port_t*>(in_)) > 0;
}

std::vector<JackMidiClient::Event> JackMidiClient::received() const {
    std::lock_guard lock(mutex_);
    drain();
    return received_;
}

void JackMidiClient::clearreceived() {
    std::lock_guard lock(mutex_);
    // Events still in the ring have to go too, or they would turn up in the next received().
    drain();
    received_.clear();
}

void JackMidiClient::send(std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);  // one writer at a time
    const Header header{0, std::uint32_t(bytes.size())};
    // Without an open client or enough room the event is dropped and the caller is not told.
    if (!outgoing_ || jack_ringbuffer_write_space(ring(outgoing_)) < sizeof header + bytes.size()) return;
    // The callback takes an event only once all its bytes are there.
    jack_ringbuffer_write(ring(outgoing_), reinterpret_cast<const char*>(&header), sizeof header);
    jack_ringbuffer_write(ring(outgoing_), reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
