#pragma once

#include <QByteArray>
#include <QList>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A client of the keyboard service as a test drives it: raw lines over the socket, and what came back.
class KeyboardServiceTestClient {
public:
    explicit KeyboardServiceTestClient(const QByteArray& path)
    {
        m_descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        if (::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            close();
    }
    ~KeyboardServiceTestClient() { close(); }
    KeyboardServiceTestClient(const KeyboardServiceTestClient&) = delete;
    KeyboardServiceTestClient& operator=(const KeyboardServiceTestClient&) = delete;

    bool isConnected() const { return m_descriptor >= 0; }
    void send(const QByteArray& lines)
    {
        ::send(m_descriptor, lines.constData(), std::size_t(lines.size()), MSG_NOSIGNAL);
    }
    // As when the client process dies: the kernel closes its socket.
    void close()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

    // The next line without its newline; empty when none came within the time.
    QByteArray nextLine(int timeoutMs = 5000)
    {
        (void)QTest::qWaitFor([this] { return read(), m_buffer.contains('\n') || m_isAtEnd; }, timeoutMs);
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0)
            return {};
        const QByteArray line = m_buffer.first(end);
        m_buffer.remove(0, end + 1);
        return line;
    }
    // Whether the service closed the connection within the time.
    bool waitForEnd(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return read(), m_isAtEnd; }, timeoutMs);
    }
    // Lines that arrived and are not yet taken, after the service had a moment to send more.
    QList<QByteArray> pendingLines()
    {
        QTest::qWait(50);
        read();
        QList<QByteArray> lines = m_buffer.split('\n');
        lines.removeLast();
        return lines;
    }

private:
    void read()
    {
        char chunk[512];
        for (;;) {
            const ssize_t size = ::recv(m_descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
            if (size > 0) {
                m_buffer.append(chunk, size);
                continue;
            }
            if (size == 0 || (size < 0 && errno != EAGAIN && errno != EINTR))
                m_isAtEnd = true;
            return;
        }
    }

    int m_descriptor = -1;
    QByteArray m_buffer;
    bool m_isAtEnd = false;
};
