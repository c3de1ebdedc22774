/*
 * Carries a signal out of its handler into the Qt event loop: the handler sets a flag and writes a
 * byte to one end of a socket pair, and a notifier on the other end leads to OnReadable, which
 * runs the callback. The sockets and the flag are global because a handler has no object to work
 * on. An instance that finds the sockets in use installs nothing, and its destructor leaves them
 * alone.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler only writes one byte into a socket; the user-interface thread reads it.
int g_signalSockets[2] = {-1, -1};
// Lock-free, so the handler may set it.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void NoteSignal(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    g_stopRequested.store(true);
    const char byte = 1;
    if (g_signalSockets[0] >= 0)
        [[maybe_unused]] const auto written = ::write(g_signalSockets[0], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    if (g_signalSockets[0] >= 0)
        return;  // another instance has them
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0) {
        g_signalSockets[0] = g_signalSockets[1] = -1;
        return;
    }
    ::fcntl(g_signalSockets[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_signalSockets[1], F_SETFL, O_NONBLOCK);

    notifier_ = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);

    // The handlers come last, so a signal finds the sockets and the notifier ready.
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    // The default actions return before the sockets close, or the handler could write to a closed
    // or reused descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    delete notifier_;
    notifier_ = nullptr;
    ::close(g_signalSockets[0]);
    ::close(g_signalSockets[1]);
    g_signalSockets[0] = g_signalSockets[1] = -1;
    g_stopRequested.store(false);
}

bool TerminationSignals::StopRequested()
{
    return g_stopRequested.load();
}

void TerminationSignals::OnReadable()
{
    char buffer[16];
    bool signalled = false;
    // The socket is non-blocking, so the loop ends once it is empty; several waiting bytes make
    // one call.
    while (::read(g_signalSockets[1], buffer, sizeof buffer) > 0)
        signalled = true;
    if (signalled && onSignal_)
        onSignal_();
}
