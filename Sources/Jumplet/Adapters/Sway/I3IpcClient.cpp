/*
 * Sends one framed request over a local socket and reads back its framed reply, connecting on
 * first use and reusing the connection after that. request writes header and payload, waits until
 * every byte is flushed, then reads the 14-byte header, checks the magic, the type and the length
 * bound, and reads exactly the payload. Every wait takes its time from the one deadline given at
 * construction, so all requests of a client share one budget. On each failure the reason is left
 * in m_error.
 */
#include "I3IpcClient.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

const QByteArray magic = QByteArrayLiteral("i3-ipc");
// The magic is followed by two 32-bit fields, 6 + 4 + 4 = 14 bytes, so the length sits at offset 6
// and the type at offset 10.
constexpr qsizetype headerLength = 6 + 4 + 4;

QByteArray nativeUInt32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    // qToUnaligned writes in host byte order, which is what the framing uses.
    qToUnaligned(value, bytes.data());
    return bytes;
}

} // namespace

I3IpcClient::I3IpcClient(const QString& socketPath, QDeadlineTimer deadline)
    : m_socketPath(socketPath), m_deadline(deadline)
{
}

bool I3IpcClient::connectIfNeeded()
{
    if (m_socket.state() == QLocalSocket::ConnectedState)
        return true;
    m_socket.connectToServer(m_socketPath);
    if (m_socket.waitForConnected(int(m_deadline.remainingTime())))
        return true;
    m_error = u"cannot reach the window manager at %1: %2"_s.arg(m_socketPath, m_socket.errorString());
    return false;
}

std::optional<QByteArray> I3IpcClient::request(MessageType type, const QByteArray& payload)
{
    if (!connectIfNeeded())
        return std::nullopt;
    // Header and payload go out as one buffer; the write may be queued rather than sent at once,
    // hence the loop below.
    m_socket.write(magic + nativeUInt32(quint32(payload.size())) + nativeUInt32(quint32(type)) + payload);
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(int(m_deadline.remainingTime()))) {
            m_error = u"the window manager did not take the request: %1"_s.arg(m_socket.errorString());
            return std::nullopt;
        }
    }

    const std::optional<QByteArray> header = readExactly(headerLength);
    if (!header)
        return std::nullopt;
    if (!header->startsWith(magic)) {
        m_error = u"the window manager's reply is not an IPC message"_s;
        return std::nullopt;
    }
    const auto length = qFromUnaligned<quint32>(header->constData() + 6);
    const auto replyType = qFromUnaligned<quint32>(header->constData() + 10);
    if (replyType != quint32(type)) {
        m_error = u"the window manager answered with message type %1"_s.arg(replyType);
        return std::nullopt;
    }
    // Checked before reading, so an oversized length never makes readExactly grow a buffer or wait
    // for it.
    if (length > maximumReplyLength) {
        m_error = u"the window manager's reply of %1 bytes is too long"_s.arg(length);
        return std::nullopt;
    }
    return readExactly(length);
}

std::optional<QByteArray> I3IpcClient::readExactly(qint64 length)
{
    QByteArray data;
    while (data.size() < length) {
        // Waits only when nothing is buffered; with the deadline gone, waitForReadyRead returns
        // false at once, and hasExpired tells that case apart from a closed connection.
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(int(m_deadline.remainingTime()))) {
            m_error = m_deadline.hasExpired() ? u"the window manager did not answer in time"_s
                                              : u"the window manager closed the connection"_s;
            return std::nullopt;
        }
        // Asks for at most the bytes still missing, so whatever follows stays in the socket.
        data += m_socket.read(length - data.size());
    }
    return data;
}
