/*
 * Wraps one accepted Unix socket. A Qt socket notifier drives readAvailable on the owning thread,
 * which splits incoming bytes into newline-ended lines, parses each one and emits received. send
 * formats service messages and writes them without blocking, from any thread. A mutex guards the
 * descriptor so that send, peerUser and isOpen on other threads never meet it half closed. close
 * sets the descriptor to -1 and queues closed, so listeners hear of it only after the current
 * handler returns.
 */
#include "ClientConnection.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcClientConnection, "ClientConnection")

using namespace KeyboardServiceProtocol;

ClientConnection::ClientConnection(int descriptor, QObject* parent)
    : QObject(parent), m_descriptor(descriptor)
{
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ClientConnection::readAvailable);
}

ClientConnection::~ClientConnection()
{
    // Held while closing, so a send on the keyboard's thread cannot be writing to the descriptor
    // at the same moment.
    const std::lock_guard lock(m_mutex);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::optional<uid_t> ClientConnection::peerUser() const
{
    const std::lock_guard lock(m_mutex);
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the credentials of the connecting process; a reply of any other size
    // yields nullopt, so a partly filled structure is never read.
    if (m_descriptor < 0 || ::getsockopt(m_descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

void ClientConnection::send(const ServiceMessage& message)
{
    ServiceLineBuffer buffer;
    // The line is formatted before the lock is taken, so the lock covers only the write.
    const std::size_t length = formatServiceLine(message, buffer);
    const std::lock_guard lock(m_mutex);
    // MSG_DONTWAIT drops the message rather than block the keyboard's thread when the socket
    // buffer is full. MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE.
    if (m_descriptor >= 0)
        ::send(m_descriptor, buffer.data(), length, MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool ClientConnection::isOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_descriptor >= 0;
}

void ClientConnection::close()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_descriptor < 0)
            return;
        // The notifier is disabled before the descriptor is closed, so it never watches a closed
        // or reused number.
        m_notifier->setEnabled(false);
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    // Queued, so that handlers of closed run after the caller has unwound; KeyboardService
    // connects one of them to deleteLater.
    QMetaObject::invokeMethod(this, &ClientConnection::closed, Qt::QueuedConnection);
}

void ClientConnection::readAvailable()
{
    char chunk[512];
    for (;;) {
        // Reads until EAGAIN or EWOULDBLOCK. EINTR retries, while 0 (the peer closed) or any other
        // error closes the connection.
        const ssize_t size = ::recv(m_descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (size <= 0) {
            close();
            return;
        }
        m_pending.append(chunk, size);
        qsizetype end = 0;
        // Each complete line goes on without its newline and is then removed; for example, pending
        // "ab\ncd" yields the line "ab" and keeps "cd".
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const bool isValid = handleLine(QByteArrayView(m_pending).first(end));
            m_pending.remove(0, end + 1);
            // Stops once the connection is closed, whether the line was malformed or a receiver
            // closed it during the emit.
            if (!isValid || m_descriptor < 0)
                return;
        }
        // A partial line that has reached maxLineLength is passed on as it is, so a line with no
        // end cannot grow the buffer without bound.
        if (m_pending.size() >= maxLineLength) {
            handleLine(m_pending);
            return;
        }
    }
}

bool ClientConnection::handleLine(QByteArrayView line)
{
    const std::optional<ClientMessage> message = parseClientLine(line);
    if (!message) {
        qCInfo(lcClientConnection, "a client broke the protocol; closing its connection");
        ServiceMessage error = ServiceMessage::ofKind(ServiceMessage::Kind::error);
        error.error = ServiceError::malformedMessage;
        send(error);
        close();
        return false;
    }
    emit received(*message);
    return true;
}
