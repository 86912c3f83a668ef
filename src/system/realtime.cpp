#include "realtime.h"

#include <pthread.h>
#include <sched.h>

#ifdef ZIRPEL_RTKIT
#include <dbus/dbus.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "runtimelibrary.h"

namespace {
// RealtimeKit, the desktop's broker for real-time scheduling, on the system bus.
constexpr const char* rtkitname = "org.freedesktop.RealtimeKit1";
constexpr const char* rtkitpath = "/org/freedesktop/RealtimeKit1";
// How long the request may hold up the thread that asks (its first audio, once).
constexpr int rtkittimeoutms = 100;
// RealtimeKit grants real time only to a process that caps the CPU time a real-time thread
// may take without blocking (its default allows at most 200 ms), so that a runaway thread
// cannot hang the desktop. The audio threads block at every request of the server.
constexpr rlim_t rttimeus = 200'000;

// The functions of libdbus in use, looked up when first wanted.
struct Dbus {
#define ZIRPEL_DBUS_FUNCTIONS(X)         \
    X(error_init)                        \
    X(error_free)                        \
    X(bus_get_private)                   \
    X(connection_set_exit_on_disconnect) \
    X(connection_close)                  \
    X(connection_unref)                  \
    X(message_new_method_call)           \
    X(message_append_args)               \
    X(message_unref)                     \
    X(connection_send_with_reply_and_block)
#define ZIRPEL_DBUS_MEMBER(name) decltype(&dbus_##name) name = nullptr;
    ZIRPEL_DBUS_FUNCTIONS(ZIRPEL_DBUS_MEMBER)
#undef ZIRPEL_DBUS_MEMBER
    bool loaded = false;

    Dbus() {
        RuntimeLibrary library("libdbus-1.so.3");
#define ZIRPEL_DBUS_RESOLVE(name) library.resolve(name, "dbus_", #name);
        ZIRPEL_DBUS_FUNCTIONS(ZIRPEL_DBUS_RESOLVE)
#undef ZIRPEL_DBUS_RESOLVE
        loaded = library.complete();
    }
};

const Dbus& dbus() {
    static const Dbus functions;
    return functions;
}

// Lowers the process's limit on a real-time thread's CPU time to what RealtimeKit asks for,
// unless it is lower already.
bool capcputime() {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= rttimeus) return true;
    limit.rlim_cur = limit.rlim_max = rttimeus;
    return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

// Asks RealtimeKit to make the calling thread real-time at `priority`.
bool askrealtimekit(int priority) {
    const Dbus& bus = dbus();
    if (!bus.loaded || !capcputime()) return false;
    DBusError error;
    bus.error_init(&error);
    DBusConnection* connection = bus.bus_get_private(DBUS_BUS_SYSTEM, &error);
    bool granted = false;
    if (connection) {
        bus.connection_set_exit_on_disconnect(connection, false);
        if (DBusMessage* call =
                bus.message_new_method_call(rtkitname, rtkitpath, rtkitname, "MakeThreadRealtime")) {
            const auto thread = static_cast<dbus_uint64_t>(syscall(SYS_gettid));
            const auto wanted = static_cast<dbus_uint32_t>(priority);
            if (bus.message_append_args(call, DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &wanted,
                                        DBUS_TYPE_INVALID)) {
                if (DBusMessage* reply =
                        bus.connection_send_with_reply_and_block(connection, call, rtkittimeoutms, &error)) {
                    granted = true;
                    bus.message_unref(reply);
                }
            }
            bus.message_unref(call);
        }
        bus.connection_close(connection);
        bus.connection_unref(connection);
    }
    bus.error_free(&error);
    return granted;
}
}  // namespace
#else
namespace {
bool askrealtimekit(int) { return false; }
}  // namespace
#endif

bool runinrealtime(int priority) {
    sched_param parameters{};
    parameters.sched_priority = priority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0) return true;
    // A desktop user is seldom allowed real time directly; RealtimeKit grants it there, as it
    // does for the sound server itself.
    return askrealtimekit(priority);
}
