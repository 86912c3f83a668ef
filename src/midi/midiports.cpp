#include "midiports.h"

#include <rtmidi/rtmidi_c.h>

#include <mutex>
#include <type_traits>

#include "system/runtimelibrary.h"

namespace midiports {

namespace {
// The few JACK calls made before RtMidi is asked: whether a server runs, and quiet errors.
using JackClientOpen = void* (*)(const char*, int, int*, ...);
using JackClientClose = int (*)(void*);
using JackSetMessageFunction = void (*)(void (*)(const char*));
constexpr int jacknostartserver = 0x01;
void quiet(const char*) {}
}  // namespace

// The functions of RtMidi's C interface in use, looked up when first wanted.
class Library {
public:
#define ZIRPEL_RTMIDI_FUNCTIONS(X) \
    X(open_port)                   \
    X(open_virtual_port)           \
    X(close_port)                  \
    X(get_port_count)              \
    X(get_port_name)               \
    X(in_create)                   \
    X(in_free)                     \
    X(in_set_callback)             \
    X(in_cancel_callback)          \
    X(in_ignore_types)             \
    X(out_create)                  \
    X(out_free)                    \
    X(out_send_message)
#define ZIRPEL_RTMIDI_MEMBER(name) decltype(&rtmidi_##name) name = nullptr;
    ZIRPEL_RTMIDI_FUNCTIONS(ZIRPEL_RTMIDI_MEMBER)
#undef ZIRPEL_RTMIDI_MEMBER

    // The library, or null with the reason in `error`; also null while no JACK server runs.
    static Library* get(std::string& error) {
        static Library library;
        std::lock_guard lock(library.mutex_);
        if (!library.load(error)) return nullptr;
        if (!library.serverup()) {
            error =
                "No JACK server is running: MIDI ports are made on a JACK server (start one with "
                "jackd or QjackCtl).";
            return nullptr;
        }
        return &library;
    }

private:
    bool load(std::string& error) {
        if (!tried_) {
            tried_ = true;
            RuntimeLibrary jack("libjack.so.0");
            jack.resolve(clientopen_, "jack_", "client_open");
            jack.resolve(clientclose_, "jack_", "client_close");
            // libjack says on standard error why it cannot reach a server; the user is told
            // in the program's own words instead.
            for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
                if (auto set = jack.optional<std::remove_pointer_t<JackSetMessageFunction>>(name))
                    set(&quiet);
            }
            RuntimeLibrary rtmidi("librtmidi.so.6");
#define ZIRPEL_RTMIDI_RESOLVE(name) rtmidi.resolve(name, "rtmidi_", #name);
            ZIRPEL_RTMIDI_FUNCTIONS(ZIRPEL_RTMIDI_RESOLVE)
#undef ZIRPEL_RTMIDI_RESOLVE
            loaded_ = jack.complete() && rtmidi.complete();
        }
        if (!loaded_) error = "MIDI needs RtMidi and JACK (the packages librtmidi6 and libjack-jackd2-0).";
        return loaded_;
    }
    bool serverup() {
        int status = 0;
        void* client = clientopen_("zirpeleditor-probe", jacknostartserver, &status);
        if (!client) return false;
        clientclose_(client);
        return true;
    }

    std::mutex mutex_;
    bool tried_ = false;
    bool loaded_ = false;
    JackClientOpen clientopen_ = nullptr;
    JackClientClose clientclose_ = nullptr;
};

namespace {
std::string failure(RtMidiPtr device, const char* what) {
    std::string text = what;
    if (device && device->msg && *device->msg) text += std::string(": ") + device->msg;
    return text;
}

std::vector<std::string> portnames(Library& rt, RtMidiPtr device) {
    std::vector<std::string> names;
    const unsigned count = rt.get_port_count(device);
    for (unsigned i = 0; i < count; ++i) {
        int length = 0;
        rt.get_port_name(device, i, nullptr, &length);
        std::string name(static_cast<std::size_t>(std::max(length, 1)), '\0');
        if (rt.get_port_name(device, i, name.data(), &length) < 0) continue;
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        names.push_back(name);
    }
    return names;
}

// The ports of other programs: the program's own output sent to its own input would play
// every note again, for ever.
std::vector<std::string> others(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) { return name.rfind("zirpeleditor", 0) == 0; });
    return names;
}

// The number of `name` among the ports the device sees, or -1.
int portnumber(Library& rt, RtMidiPtr device, const std::string& name) {
    const std::vector<std::string> names = portnames(rt, device);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

constexpr const char* outputclient = "zirpeleditor";
constexpr const char* inputclient = "zirpeleditor-in";
constexpr unsigned inputqueue = 1024;
}  // namespace

std::vector<std::string> destinations(std::string& error) {
    Library* rt = Library::get(error);
    if (!rt) return {};
    RtMidiOutPtr device = rt->out_create(RTMIDI_API_UNIX_JACK, "zirpeleditor-list");
    if (!device || !device->ok) {
        error = failure(device, "The MIDI ports could not be listed");
        if (device) rt->out_free(device);
        return {};
    }
    std::vector<std::string> names = others(portnames(*rt, device));
    rt->out_free(device);
    return names;
}

std::vector<std::string> sources(std::string& error) {
    Library* rt = Library::get(error);
    if (!rt) return {};
    RtMidiInPtr device = rt->in_create(RTMIDI_API_UNIX_JACK, "zirpeleditor-list", inputqueue);
    if (!device || !device->ok) {
        error = failure(device, "The MIDI ports could not be listed");
        if (device) rt->in_free(device);
        return {};
    }
    std::vector<std::string> names = others(portnames(*rt, device));
    rt->in_free(device);
    return names;
}

namespace {
// RtMidi 5's JACK output frees its queues before it closes its JACK client, whose process
// callback may read them until then: freeing a device whose client runs can crash. So a
// device once made is never freed; closed, it waits here to be opened again.
// The list outlives the program's static objects: its devices stay until the process ends.
std::mutex parkedmutex;
std::vector<RtMidiOutPtr>& parked = *new std::vector<RtMidiOutPtr>;

RtMidiOutPtr takeparked() {
    std::lock_guard lock(parkedmutex);
    if (parked.empty()) return nullptr;
    RtMidiOutPtr device = parked.back();
    parked.pop_back();
    device->ok = true;  // RtMidi's C interface only ever clears it
    return device;
}

void park(RtMidiOutPtr device) {
    std::lock_guard lock(parkedmutex);
    parked.push_back(device);
}
}  // namespace

Output::Output() = default;
Output::~Output() { close(); }

bool Output::open(const std::string& destination, std::string& error) {
    close();
    Library* rt = Library::get(error);
    if (!rt) return false;
    RtMidiOutPtr device = takeparked();
    if (!device) device = rt->out_create(RTMIDI_API_UNIX_JACK, outputclient);
    if (!device || !device->ok) {
        error = failure(device, "The MIDI output could not be made");
        // One that could not be made has no client running: it can go.
        if (device) rt->out_free(device);
        return false;
    }
    if (destination.empty()) {
        rt->open_virtual_port(device, "out");
    } else {
        const int number = portnumber(*rt, device, destination);
        if (number < 0) {
            error = "There is no MIDI input \"" + destination + "\" to send to.";
            park(device);
            return false;
        }
        rt->open_port(device, static_cast<unsigned>(number), "out");
    }
    if (!device->ok) {
        error = failure(device, "The MIDI output could not be opened");
        rt->close_port(device);
        park(device);
        return false;
    }
    library_ = rt;
    device_ = device;
    return true;
}

void Output::send(const unsigned char* bytes, int length) {
    if (device_) library_->out_send_message(static_cast<RtMidiOutPtr>(device_), bytes, length);
}

void Output::close() {
    if (!device_) return;
    auto* device = static_cast<RtMidiOutPtr>(device_);
    library_->close_port(device);
    park(device);
    device_ = nullptr;
}

Input::Input() = default;
Input::~Input() { close(); }

void Input::received(double, const unsigned char* message, std::size_t size, void* user) {
    auto* self = static_cast<Input*>(user);
    if (message && size > 0) self->handler_(message, size);
}

bool Input::open(const std::string& source, Handler handler, std::string& error) {
    close();
    Library* rt = Library::get(error);
    if (!rt) return false;
    RtMidiInPtr device = rt->in_create(RTMIDI_API_UNIX_JACK, inputclient, inputqueue);
    if (!device || !device->ok) {
        error = failure(device, "The MIDI input could not be made");
        if (device) rt->in_free(device);
        return false;
    }
    handler_ = std::move(handler);
    // System exclusive, timing and active sensing carry nothing a letter can play.
    rt->in_ignore_types(device, true, true, true);
    rt->in_set_callback(device, &Input::received, this);
    if (source.empty()) {
        rt->open_virtual_port(device, "in");
    } else {
        const int number = portnumber(*rt, device, source);
        if (number < 0) {
            error = "There is no MIDI output \"" + source + "\" to play from.";
            rt->in_cancel_callback(device);
            rt->in_free(device);
            return false;
        }
        rt->open_port(device, static_cast<unsigned>(number), "in");
    }
    if (!device->ok) {
        error = failure(device, "The MIDI input could not be opened");
        rt->in_cancel_callback(device);
        rt->in_free(device);
        return false;
    }
    library_ = rt;
    device_ = device;
    return true;
}

void Input::close() {
    if (!device_) return;
    auto* device = static_cast<RtMidiInPtr>(device_);
    library_->close_port(device);
    library_->in_cancel_callback(device);
    library_->in_free(device);
    device_ = nullptr;
}

}  // namespace midiports
