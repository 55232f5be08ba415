#pragma once

#include "Logic/KeyboardServiceProtocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QSocketNotifier;
class QTimer;

// The application's one connection to the keyboard service. It keeps the settings and bound keys the service
// needs and sends them again whenever it connects; a connection lost while the keyboards are wanted is
// made again with back-off. Main thread only.
class KeyboardServiceClient : public QObject {
    Q_OBJECT

public:
    static inline const QString standardSocketPath = QStringLiteral("/run/jumplet/keyboard.socket");
    // JUMPLET_KEYBOARD_SOCKET where set (tests, the VM), the standard path otherwise.
    static QString socketPathFromEnvironment();

    explicit KeyboardServiceClient(QString socketPath, QObject* parent = nullptr);
    ~KeyboardServiceClient() override;

    QString socketPath() const { return m_socketPath; }
    // Whether something listens where the service would: it is installed, whoever it serves.
    bool isInstalled() const;
    bool isConnected() const { return m_descriptor >= 0; }
    // Connects unless connected; true when the service accepted this user.
    bool connectIfNeeded();

    KeyboardServiceProtocol::TapSettings settings() const { return m_settings; }
    void setSettings(const KeyboardServiceProtocol::TapSettings& settings);
    void setBoundKeys(const KeyboardServiceProtocol::BoundKeys& bound);

    // Asks for the keyboards; true once the service has them (or will, when the session is unlocked).
    bool start();
    void stop();
    // From start until stop or an emergency stop, also while the connection is being made again.
    bool isRunning() const { return m_wantsRunning; }
    bool toggleCapsLock();

signals:
    void heldChanged(bool isHeld);
    void performed(PhysicalKeyCode keyCode);
    void emergencyStopped();
    void connectedChanged(bool isConnected);

private:
    bool send(const KeyboardServiceProtocol::ClientMessage& message);
    bool sendState();
    // The next whole line the service sent, waiting at most timeout for it.
    std::optional<KeyboardServiceProtocol::ServiceMessage> awaitLine(std::chrono::milliseconds timeout);
    std::optional<KeyboardServiceProtocol::ServiceMessage> takeLine(bool& isBroken);
    void readAvailable();
    bool receive();
    void handle(const KeyboardServiceProtocol::ServiceMessage& message);
    void disconnectFromService();
    void reconnect();

    QString m_socketPath;
    int m_descriptor = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_reconnectTimer = nullptr;
    std::chrono::milliseconds m_reconnectDelay;
    QByteArray m_pending;
    KeyboardServiceProtocol::TapSettings m_settings;
    KeyboardServiceProtocol::BoundKeys m_bound;
    bool m_wantsRunning = false;
    bool m_isHeld = false;
};
