#pragma once

#include "ClientConnection.h"
#include "Evdev/InputSystem.h"
#include "Logic/KeyboardServiceProtocol.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

#include <sys/types.h>

class LogindSeat;
class QSocketNotifier;
class QTimer;
class ServedKeyboard;

// Serves the keyboards to one client at a time, and only to the user of the seat's active local session:
// the grab follows that session, lets go while it is locked, and ends when another user takes the seat or
// the client goes.
class KeyboardService : public QObject {
    Q_OBJECT

public:
    // listening is a listening Unix stream socket, which the service takes. With an idle timeout the service
    // says it is idle once it has had no client for that long.
    KeyboardService(int listening, LogindSeat& seat, std::shared_ptr<InputSystem> system,
                    std::optional<std::chrono::milliseconds> idleTimeout, QObject* parent = nullptr);
    ~KeyboardService() override;

    bool hasClient() const { return m_client != nullptr; }
    bool isGrabbing() const;

signals:
    void idle();

private:
    void accept();
    void admit(int descriptor);
    void refuse(ClientConnection& connection, KeyboardServiceProtocol::ServiceError error);
    void handle(const KeyboardServiceProtocol::ClientMessage& message);
    void dropClient();
    void followSeat();
    // Runs the keyboards exactly while the client wants them and its session is active and unlocked.
    void applyGrab();
    void report(const KeyboardServiceProtocol::ServiceMessage& message);

    int m_listening = -1;
    LogindSeat& m_seat;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_idleTimer = nullptr;
    std::unique_ptr<ServedKeyboard> m_keyboard;
    QPointer<ClientConnection> m_client;
    uid_t m_clientUser = 0;
    bool m_isGreeted = false;
    bool m_wantsGrab = false;
};
