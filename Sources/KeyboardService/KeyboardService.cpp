/*
 * Admits connections from the listening socket and serves the keyboards to at most one of them. A
 * connection is taken only while logind answers, its peer uid is the seat's active user and no
 * other client is served. The client must first send a hello with the matching version; its later
 * messages set tap settings and bound keys, or ask to start or stop. m_wantsGrab records what the
 * client asked for, and applyGrab squares it with the seat whenever either changes: on a message,
 * a seat change, the client leaving or an emergency stop. The idle timer runs only while no client
 * is served.
 */
#include "KeyboardService.h"

#include "ClientConnection.h"
#include "LogindSeat.h"
#include "ServedKeyboard.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcKeyboardService, "KeyboardService")

using namespace KeyboardServiceProtocol;

KeyboardService::KeyboardService(int listening, LogindSeat& seat, std::shared_ptr<InputSystem> system,
                                 std::optional<std::chrono::milliseconds> idleTimeout, QObject* parent)
    : QObject(parent), m_listening(listening), m_seat(seat)
{
    // report is called on the keyboard's thread.
    m_keyboard = std::make_unique<ServedKeyboard>(std::move(system),
                                                  [this](const ServiceMessage& message) { report(message); });
    m_notifier = new QSocketNotifier(listening, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KeyboardService::accept);
    connect(&m_seat, &LogindSeat::changed, this, &KeyboardService::followSeat);
    if (idleTimeout) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setSingleShot(true);
        m_idleTimer->setInterval(*idleTimeout);
        connect(m_idleTimer, &QTimer::timeout, this, &KeyboardService::idle);
        // Started at once, so a service that never gets a client also goes idle.
        m_idleTimer->start();
    }
}

KeyboardService::~KeyboardService()
{
    m_keyboard->stop();
    ::close(m_listening);
}

bool KeyboardService::isGrabbing() const
{
    return m_keyboard->isRunning();
}

void KeyboardService::accept()
{
    const int descriptor = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (descriptor >= 0)
        admit(descriptor);
}

void KeyboardService::admit(int descriptor)
{
    auto* connection = new ClientConnection(descriptor, this);
    // Connected before any refusal, so a refused connection deletes itself once its queued closed
    // signal arrives.
    connect(connection, &ClientConnection::closed, connection, &QObject::deleteLater);
    const std::optional<uid_t> user = connection->peerUser();
    if (!m_seat.isAvailable()) {
        qCCritical(lcKeyboardService,
                   "refusing a client: logind does not answer, so the seat's user is unknown");
        refuse(*connection, ServiceError::noSessionManager);
        return;
    }
    // user is compared as an optional, so a seat with no local active user never matches. A peer
    // of unknown uid, or one whose session is remote, inactive or unreadable, is refused.
    if (!user || user != m_seat.activeUser()) {
        qCInfo(lcKeyboardService, "refusing a client of uid %d: not the user of the seat's active session",
               user ? int(*user) : -1);
        refuse(*connection, ServiceError::notTheActiveUser);
        return;
    }
    if (m_client != nullptr) {
        qCInfo(lcKeyboardService, "refusing a second client: one is already served");
        refuse(*connection, ServiceError::anotherClientIsServed);
        return;
    }
    m_client = connection;
    // Kept so that followSeat can tell when the seat passes to another user.
    m_clientUser = *user;
    m_isGreeted = false;
    m_wantsGrab = false;
    // The idle countdown is paused while a client is served; dropClient restarts it.
    if (m_idleTimer != nullptr)
        m_idleTimer->stop();
    connect(connection, &ClientConnection::received, this, &KeyboardService::handle);
    connect(connection, &ClientConnection::closed, this, &KeyboardService::dropClient);
    ServiceMessage hello = ServiceMessage::ofKind(ServiceMessage::Kind::hello);
    hello.version = version;
    connection->send(hello);
    qCInfo(lcKeyboardService, "serving a client of uid %d", int(*user));
}

void KeyboardService::refuse(ClientConnection& connection, ServiceError error)
{
    ServiceMessage message = ServiceMessage::ofKind(ServiceMessage::Kind::error);
    message.error = error;
    connection.send(message);
    connection.close();
}

void KeyboardService::handle(const ClientMessage& message)
{
    // Any message before the hello ends the connection.
    if (!m_isGreeted && message.kind != ClientMessage::Kind::hello) {
        refuse(*m_client, ServiceError::malformedMessage);
        return;
    }
    switch (message.kind) {
    case ClientMessage::Kind::hello:
        // A second hello is malformed; a first hello with another version is unsupported.
        if (m_isGreeted || message.version != version) {
            refuse(*m_client,
                   m_isGreeted ? ServiceError::malformedMessage : ServiceError::unsupportedVersion);
            return;
        }
        m_isGreeted = true;
        break;
    case ClientMessage::Kind::settings:
        m_keyboard->setSettings(message.settings);
        break;
    case ClientMessage::Kind::bound:
        m_keyboard->setBoundKeys(message.bound);
        break;
    case ClientMessage::Kind::start:
        m_wantsGrab = true;
        applyGrab();
        // While the session is locked the keyboards are taken once it is unlocked.
        if (m_keyboard->isRunning() || m_seat.isLocked()) {
            m_client->send(ServiceMessage::ofKind(ServiceMessage::Kind::started));
        } else {
            // The keyboards could not be taken, so the wish is cleared; a later seat change or
            // unlock then does not start them without a new start message.
            m_wantsGrab = false;
            ServiceMessage error = ServiceMessage::ofKind(ServiceMessage::Kind::error);
            error.error = ServiceError::noKeyboardAccess;
            m_client->send(error);
        }
        break;
    case ClientMessage::Kind::toggleCapsLock:
        m_keyboard->toggleCapsLock();
        break;
    case ClientMessage::Kind::stop:
        m_wantsGrab = false;
        applyGrab();
        break;
    }
}

void KeyboardService::dropClient()
{
    // A refused connection also emits closed, but it is not m_client, so it is ignored here.
    if (sender() != m_client)
        return;
    m_wantsGrab = false;
    // The connection is already closed, so isOpen makes shouldGrab false and the keyboards stop
    // before the pointer is cleared.
    applyGrab();
    m_client = nullptr;
    qCInfo(lcKeyboardService, "the client went; the keyboards are let go");
    if (m_idleTimer != nullptr)
        m_idleTimer->start();
}

void KeyboardService::followSeat()
{
    if (m_client == nullptr)
        return;
    // Compared as optionals, so a seat with no local active user, or a default State after logind
    // is lost, also counts as another user.
    if (m_seat.activeUser() != m_clientUser) {
        qCInfo(lcKeyboardService, "the seat passed to another session; the client's keyboards are let go");
        m_wantsGrab = false;
        applyGrab();
        // refuse closes the connection; dropClient clears m_client when the queued closed arrives.
        refuse(*m_client, m_seat.isAvailable() ? ServiceError::sessionEnded : ServiceError::noSessionManager);
        return;
    }
    // Same user: a lock, an unlock or the session becoming active again can change whether the
    // keyboards should run.
    applyGrab();
}

void KeyboardService::applyGrab()
{
    // For example, the client has started and the session then locks: isLocked makes shouldGrab
    // false and the keyboards stop. On unlock followSeat calls here again, and they restart
    // because m_wantsGrab is still true.
    const bool shouldGrab = m_wantsGrab && m_client != nullptr && m_client->isOpen() &&
                            m_seat.activeUser() == m_clientUser && !m_seat.isLocked();
    if (shouldGrab && !m_keyboard->isRunning()) {
        if (!m_keyboard->start())
            qCCritical(lcKeyboardService, "the keyboards or /dev/uinput cannot be opened");
    } else if (!shouldGrab && m_keyboard->isRunning()) {
        m_keyboard->stop();
    }
}

void KeyboardService::report(const ServiceMessage& message)
{
    // The keyboard's thread; the client outlives every run of the keyboards, which stop before it goes.
    if (m_client != nullptr)
        m_client->send(message);
    if (message.kind == ServiceMessage::Kind::emergencyStop) {
        // report runs on the keyboard's thread, and applyGrab reads the seat and client state of
        // the main thread, so the stop is queued there.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_wantsGrab = false;
                applyGrab();
            },
            Qt::QueuedConnection);
    }
}
