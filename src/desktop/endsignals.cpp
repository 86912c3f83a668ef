/*
 * Turns a process signal into a Qt signal through a socket pair. The handler writes the signal's
 * number to one end; a notifier on the other reads it back in the event loop and emits it. The
 * pair is global because a handler is given no object.
 */
#include "endsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {
int pipeends[2] = {-1, -1};
constexpr int handled[] = {SIGTERM, SIGHUP, SIGINT};

void onsignal(int signal) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t ignored = ::write(pipeends[0], &byte, 1);
    errno = saved;
}
}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeends) != 0) return;
    notifier_ = new QSocketNotifier(pipeends[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (::read(pipeends[1], &byte, 1) == 1) emit ending(byte);
    });
    struct sigaction action {};
    action.sa_handler = onsignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : handled) ::sigaction(signal, &action, nullptr);
}

EndSignals::~EndSignals() {
    if (!notifier_) return;
    // Default actions return before the ends close, so no handler writes to a closed descriptor.
    for (int signal : handled) std::signal(signal, SIG_DFL);
    ::close(pipeends[0]);
    ::close(pipeends[1]);
    pipeends[0] = pipeends[1] = -1;
}
#else
EndSignals::EndSignals(QObject* parent) : QObject(parent) {}
EndSignals::~EndSignals() = default;
#endif
