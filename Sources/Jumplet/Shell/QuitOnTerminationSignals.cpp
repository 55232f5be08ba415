/*
 * Turns the handled signals into QCoreApplication::quit on the event loop through a socket pair.
 * The handler writes the signal number as one byte into one end. A QSocketNotifier on the other
 * end wakes the main thread, which reads the byte, logs it and quits. The sockets sit at file
 * scope, shared by the static handler and the object, so only one instance works at a time.
 */
#include "QuitOnTerminationSignals.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcQuitOnTerminationSignals, "QuitOnTerminationSignals")

namespace {

// -1 before the constructor makes the pair and again after the destructor closes it.
int signalSockets[2] = {-1, -1};
constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

QuitOnTerminationSignals::QuitOnTerminationSignals(QObject* parent) : QObject(parent)
{
    // Close-on-exec, or every program Jumplet starts could make it quit with one byte; non-blocking, so that
    // a flood of signals never blocks the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        qCCritical(lcQuitOnTerminationSignals) << "no socket for signals; a signal ends Jumplet at once";
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnTerminationSignals::quit);

    struct sigaction action = {};
    action.sa_handler = &QuitOnTerminationSignals::handleSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes interrupted system calls resume rather than fail with EINTR. The empty mask
    // blocks no other signal while the handler runs.
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnTerminationSignals::~QuitOnTerminationSignals()
{
    // When the socket pair failed, no handler was installed and there is nothing to undo.
    if (m_notifier == nullptr)
        return;
    // Default handling is restored before the sockets close, so a late signal no longer reaches
    // the handler.
    for (const int signal : handledSignals)
        ::signal(signal, SIG_DFL);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void QuitOnTerminationSignals::handleSignal(int signal)
{
    const char number = char(signal);
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &number, 1);
}

void QuitOnTerminationSignals::quit()
{
    char number = 0;
    // One byte is read per wake-up; a failed read only loses the log line, and the quit still
    // happens.
    if (::read(signalSockets[1], &number, 1) == 1)
        qCInfo(lcQuitOnTerminationSignals) << "quitting on signal" << int(number);
    QCoreApplication::quit();
}
