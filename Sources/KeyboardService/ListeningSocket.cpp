/*
 * Obtains the service's listening Unix stream socket. It is either the single descriptor passed by
 * systemd socket activation, checked and made close-on-exec and non-blocking, or a new socket
 * bound at a given path. Both ways return the descriptor, or -1 with a readable error.
 */
#include "ListeningSocket.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The first descriptor systemd passes.
constexpr int firstPassedDescriptor = 3;

QString systemError(const QString& what)
{
    // Reads errno, so it must be called right after the failing call.
    return u"%1: %2"_s.arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

ListeningSocket ListeningSocket::fromSystemd()
{
    const QByteArray pid = qgetenv("LISTEN_PID");
    const QByteArray count = qgetenv("LISTEN_FDS");
    bool isPidValid = false;
    bool isCountValid = false;
    const long passedTo = pid.toLong(&isPidValid);
    const int passed = count.toInt(&isCountValid);
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    // The variables are already cleared whether or not they fit. Only exactly one descriptor,
    // addressed to this process's pid, is accepted.
    if (!isPidValid || passedTo != long(::getpid()) || !isCountValid || passed != 1)
        return {-1, u"no socket from systemd (LISTEN_PID, LISTEN_FDS); use --listen PATH to start by hand"_s};

    int type = 0;
    socklen_t size = sizeof type;
    int listening = 0;
    socklen_t listeningSize = sizeof listening;
    // The descriptor must be a stream socket that is already listening.
    if (::getsockopt(firstPassedDescriptor, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM ||
        ::getsockopt(firstPassedDescriptor, SOL_SOCKET, SO_ACCEPTCONN, &listening, &listeningSize) != 0 ||
        listening == 0)
        return {-1, u"the socket from systemd is not a listening stream socket"_s};
    ::fcntl(firstPassedDescriptor, F_SETFD, FD_CLOEXEC);
    ::fcntl(firstPassedDescriptor, F_SETFL, ::fcntl(firstPassedDescriptor, F_GETFL) | O_NONBLOCK);
    return {firstPassedDescriptor, {}};
}

ListeningSocket ListeningSocket::bind(const QString& path)
{
    const QByteArray encoded = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs a byte for the terminating zero, which the zeroed address supplies; a path
    // exactly as long as sun_path is refused because no zero would remain.
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return {-1, u"the socket path is empty or too long: %1"_s.arg(path)};
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return {-1, systemError(u"cannot make a socket"_s)};
    ::unlink(encoded.constData());
    // Whatever was at the path has been unlinked, so bind does not find the name taken. chmod 0666
    // lets every local user connect, and the backlog is 8.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(encoded.constData(), 0666) != 0 || ::listen(descriptor, 8) != 0) {
        // The message is built before close, which could change errno.
        const QString error = systemError(u"cannot listen on %1"_s.arg(path));
        ::close(descriptor);
        return {-1, error};
    }
    return {descriptor, {}};
}
