#include "platform/TermSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vedral {

namespace {

// The write end is used from the signal handler, where only async-signal-safe calls are allowed.
int g_pipe[2] = {-1, -1};

std::function<void(int)>& callback()
{
    static std::function<void(int)> cb;
    return cb;
}

extern "C" void onSignal(int sig)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds a signal that has not been handled: losing this one changes nothing.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

void install()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        qWarning("No handling of termination signals: socketpair failed");
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char bytes[16];
        const ssize_t n = ::read(g_pipe[1], bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i)
            if (callback())
                callback()(bytes[i]);
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

} // namespace

void onTerminationSignals(std::function<void(int)> cb)
{
    if (g_pipe[0] < 0)
        install();
    callback() = std::move(cb);
}

} // namespace vedral
