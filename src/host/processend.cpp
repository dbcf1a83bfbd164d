/*
 * Turns termination signals into a normal exit of the event loop. The signal handler writes to one
 * end of a socket pair, a notifier on the loop sees the other end become readable, and onSignal
 * then ends the loop. The pair belongs to the whole process, so only one instance at a time holds
 * it.
 */
#include "processend.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace elmiro {

#ifdef Q_OS_UNIX
namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onProcessSignal(int signal)
{
    // The write may change errno, which the interrupted code might be about to read.
    const int saved = errno;
    const char byte = char(signal);
    // Nothing else is safe here; a full pipe just means an end is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace
#endif

ProcessEnd::ProcessEnd(QObject* parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    // A second instance stops here without a notifier, and its destructor then leaves the first
    // one's handlers and sockets alone.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProcessEnd::onSignal);
    struct sigaction action = {};
    action.sa_handler = onProcessSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
#endif
}

ProcessEnd::~ProcessEnd()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    // From here on the system's default applies again.
    for (int s : kSignals)
        ::signal(s, SIG_DFL);
    // The notifier has to go before the socket it watches is closed.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

void ProcessEnd::onSignal()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1)
        return;
    QCoreApplication::exit(0);
#endif
}

} // namespace elmiro
