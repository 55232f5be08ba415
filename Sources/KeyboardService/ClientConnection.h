#pragma once

#include "Logic/KeyboardServiceProtocol.h"

#include <QByteArray>
#include <QObject>

#include <mutex>

#include <sys/types.h>

class QSocketNotifier;

// One accepted client socket: reads its lines and writes the service's. Writing is safe from the keyboard's
// thread and never blocks: a client that does not read loses what does not fit.
class ClientConnection : public QObject {
    Q_OBJECT

public:
    // Takes the descriptor.
    explicit ClientConnection(int descriptor, QObject* parent = nullptr);
    ~ClientConnection() override;

    // The user of the process that connected, as the kernel tells it; nullopt when it does not.
    std::optional<uid_t> peerUser() const;
    // Any thread; harmless once closed.
    void send(const KeyboardServiceProtocol::ServiceMessage& message);
    // Closes the socket; closed() follows on the next turn.
    void close();
    bool isOpen() const;

signals:
    void received(const KeyboardServiceProtocol::ClientMessage& message);
    // The client went, or broke the protocol (it has been told so).
    void closed();

private:
    void readAvailable();
    bool handleLine(QByteArrayView line);

    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_pending;
    mutable std::mutex m_mutex;
    int m_descriptor = -1;
};
