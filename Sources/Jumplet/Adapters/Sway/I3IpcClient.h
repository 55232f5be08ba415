#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QString>

#include <optional>

// A blocking client of the sway and i3 IPC socket: each message is "i3-ipc", the payload's length and the
// message type as 32-bit integers in the machine's byte order, then the payload; the reply is framed the same
// way. Every wait is bounded by the deadline, and a reply longer than the bound is refused unread.
class I3IpcClient {
public:
    enum class MessageType : quint32 { runCommand = 0, getTree = 4 };

    // A get_tree of a busy desktop is a few hundred kilobytes.
    static constexpr quint32 maximumReplyLength = 16 * 1024 * 1024;

    I3IpcClient(const QString& socketPath, QDeadlineTimer deadline);

    // The reply's payload, or nothing with error() saying why.
    std::optional<QByteArray> request(MessageType type, const QByteArray& payload);
    QString error() const { return m_error; }

private:
    std::optional<QByteArray> readExactly(qint64 length);
    bool connectIfNeeded();

    QString m_socketPath;
    QDeadlineTimer m_deadline;
    QLocalSocket m_socket;
    QString m_error;
};
