/*
 * Talks to the keyboard service over a nonblocking Unix socket, one text line per message.
 * connectIfNeeded connects, waits for the service's hello, answers with its own and then watches
 * the socket through a QSocketNotifier. start resends the stored settings and bound keys and waits
 * for started. Answers awaited inline go through awaitLine, later ones through readAvailable; both
 * split m_pending into lines for handle. Losing the service runs disconnectFromService, and while
 * running is wanted, reconnect retries with a doubling delay.
 */
#include "KeyboardServiceClient.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcKeyboardServiceClient, "KeyboardServiceClient")

using namespace KeyboardServiceProtocol;
using namespace std::chrono_literals;

namespace {

// The service answers at once; longer means it is stuck, and the interface must not wait on it.
constexpr auto answerTimeout = 2000ms;
constexpr auto firstReconnectDelay = 200ms;
constexpr auto longestReconnectDelay = 5000ms;

// The empty fallback covers a value outside the enum.
const char* errorText(ServiceError error)
{
    switch (error) {
    case ServiceError::unsupportedVersion:
        return "the keyboard service speaks another version; install the one built with this Jumplet";
    case ServiceError::malformedMessage:
        return "the keyboard service did not understand Jumplet";
    case ServiceError::notTheActiveUser:
        return "the keyboard service serves only the user of the active session at the seat";
    case ServiceError::anotherClientIsServed:
        return "the keyboard service is serving another Jumplet";
    case ServiceError::noSessionManager:
        return "the keyboard service cannot reach logind, so it serves no one";
    case ServiceError::noKeyboardAccess:
        return "the keyboard service cannot open the keyboards or /dev/uinput";
    case ServiceError::sessionEnded:
        return "the seat passed to another session";
    }
    return "";
}

} // namespace

// An unset or empty JUMPLET_KEYBOARD_SOCKET falls back to the standard path.
QString KeyboardServiceClient::socketPathFromEnvironment()
{
    const QString overridden = qEnvironmentVariable("JUMPLET_KEYBOARD_SOCKET");
    return overridden.isEmpty() ? standardSocketPath : overridden;
}

KeyboardServiceClient::KeyboardServiceClient(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_reconnectDelay(firstReconnectDelay)
{
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, &KeyboardServiceClient::reconnect);
}

KeyboardServiceClient::~KeyboardServiceClient()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool KeyboardServiceClient::isInstalled() const
{
    return QFile::exists(m_socketPath);
}

bool KeyboardServiceClient::connectIfNeeded()
{
    if (m_descriptor >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for its terminating zero, which the zeroed address supplies, so a
    // path filling it is refused, as is an empty one.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return false;
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    // Bytes left from an earlier connection would corrupt the first line.
    m_pending.clear();

    // The service greets a client it accepts, and tells any other why not.
    const std::optional<ServiceMessage> greeting = awaitLine(answerTimeout);
    // A missing, unexpected or version-mismatched greeting closes the socket; an error greeting is
    // logged with its reason, anything else as a warning.
    if (!greeting || greeting->kind != ServiceMessage::Kind::hello || greeting->version != version) {
        if (greeting && greeting->kind == ServiceMessage::Kind::error)
            qCInfo(lcKeyboardServiceClient, "not served: %s", errorText(greeting->error));
        else
            qCWarning(lcKeyboardServiceClient, "the keyboard service did not greet Jumplet as expected");
        ::close(m_descriptor);
        m_descriptor = -1;
        return false;
    }
    ClientMessage hello = ClientMessage::ofKind(ClientMessage::Kind::hello);
    hello.version = version;
    // send disconnects on failure, so nothing else needs undoing.
    if (!send(hello))
        return false;
    // The notifier is created after the handshake, so the greeting is read by awaitLine, not
    // readAvailable.
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KeyboardServiceClient::readAvailable);
    emit connectedChanged(true);
    return true;
}

void KeyboardServiceClient::setSettings(const TapSettings& settings)
{
    // Changed settings are stored even while disconnected; sendState delivers them on the next
    // start.
    if (settings == m_settings)
        return;
    m_settings = settings;
    ClientMessage message = ClientMessage::ofKind(ClientMessage::Kind::settings);
    message.settings = settings;
    if (isConnected())
        send(message);
}

void KeyboardServiceClient::setBoundKeys(const BoundKeys& bound)
{
    if (bound == m_bound)
        return;
    m_bound = bound;
    ClientMessage message = ClientMessage::ofKind(ClientMessage::Kind::bound);
    message.bound = bound;
    if (isConnected())
        send(message);
}

bool KeyboardServiceClient::start()
{
    m_reconnectTimer->stop();
    // Running stays unwanted until started arrives, so a failure here schedules no reconnect;
    // reconnect sets the flag itself.
    m_wantsRunning = false;
    if (!connectIfNeeded() || !sendState() || !send(ClientMessage::ofKind(ClientMessage::Kind::start)))
        return false;
    // Messages before started, such as held or perform, are handled as they come; an error answer
    // or a lost connection ends the wait with failure.
    for (;;) {
        const std::optional<ServiceMessage> answer = awaitLine(answerTimeout);
        if (!answer) {
            qCWarning(lcKeyboardServiceClient, "the keyboard service did not answer");
            disconnectFromService();
            return false;
        }
        if (answer->kind == ServiceMessage::Kind::started) {
            m_wantsRunning = true;
            m_reconnectDelay = firstReconnectDelay;
            return true;
        }
        handle(*answer);
        if (answer->kind == ServiceMessage::Kind::error || !isConnected())
            return false;
    }
}

void KeyboardServiceClient::stop()
{
    m_wantsRunning = false;
    m_reconnectTimer->stop();
    if (isConnected())
        send(ClientMessage::ofKind(ClientMessage::Kind::stop));
    // The held state is cleared locally without waiting for the service.
    if (m_isHeld) {
        m_isHeld = false;
        emit heldChanged(false);
    }
}

bool KeyboardServiceClient::toggleCapsLock()
{
    return isConnected() && m_wantsRunning &&
           send(ClientMessage::ofKind(ClientMessage::Kind::toggleCapsLock));
}

bool KeyboardServiceClient::send(const ClientMessage& message)
{
    const QByteArray line = clientLine(message);
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a short write also fails,
    // since the rest of the line would be lost.
    const ssize_t written = ::send(m_descriptor, line.constData(), std::size_t(line.size()), MSG_NOSIGNAL);
    if (written == ssize_t(line.size()))
        return true;
    qCWarning(lcKeyboardServiceClient, "lost the keyboard service: %s", std::strerror(errno));
    disconnectFromService();
    return false;
}

bool KeyboardServiceClient::sendState()
{
    ClientMessage settings = ClientMessage::ofKind(ClientMessage::Kind::settings);
    settings.settings = m_settings;
    ClientMessage bound = ClientMessage::ofKind(ClientMessage::Kind::bound);
    bound.bound = m_bound;
    // Bound keys are sent only if the settings went through.
    return send(settings) && send(bound);
}

std::optional<ServiceMessage> KeyboardServiceClient::awaitLine(std::chrono::milliseconds timeout)
{
    // The deadline is fixed once, so partial lines cannot stretch the wait. Example: with 2000 ms
    // and half a line after 1500 ms, the next poll waits at most about 500 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const bool isOpen = receive();
        bool isBroken = false;
        if (std::optional<ServiceMessage> message = takeLine(isBroken))
            return message;
        if (isBroken || !isOpen)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd state{m_descriptor, POLLIN, 0};
        // A passed deadline, poll timeout or poll error ends the wait with nothing.
        if (left.count() <= 0 || ::poll(&state, 1, int(left.count())) <= 0)
            return std::nullopt;
    }
}

std::optional<ServiceMessage> KeyboardServiceClient::takeLine(bool& isBroken)
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0) {
        // Without a newline, a buffer already at maxLineLength can never become a valid line, so
        // it counts as broken.
        isBroken = m_pending.size() >= maxLineLength;
        return std::nullopt;
    }
    const std::optional<ServiceMessage> message = parseServiceLine(QByteArrayView(m_pending).first(end));
    // The line and its newline are removed whether or not it parsed.
    m_pending.remove(0, end + 1);
    isBroken = !message;
    return message;
}

// Reads what has arrived; false when the service is gone.
bool KeyboardServiceClient::receive()
{
    char chunk[512];
    for (;;) {
        const ssize_t size = ::recv(m_descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (size > 0) {
            m_pending.append(chunk, size);
            continue;
        }
        if (size < 0 && errno == EINTR)
            continue;
        // Zero bytes means the service closed the socket; only would-block counts as still open.
        return size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void KeyboardServiceClient::readAvailable()
{
    // Every complete line is handled before a closed socket disconnects, so a last message sent
    // before closing is still acted on.
    const bool isOpen = receive();
    for (;;) {
        bool isBroken = false;
        const std::optional<ServiceMessage> message = takeLine(isBroken);
        if (isBroken) {
            qCWarning(lcKeyboardServiceClient,
                      "the keyboard service sent what it never sends; disconnecting");
            disconnectFromService();
            return;
        }
        if (!message)
            break;
        handle(*message);
        // A slot connected to an emitted signal may have disconnected, which cleared m_pending, so
        // the loop stops.
        if (!isConnected())
            return;
    }
    if (!isOpen)
        disconnectFromService();
}

void KeyboardServiceClient::handle(const ServiceMessage& message)
{
    switch (message.kind) {
    case ServiceMessage::Kind::held:
        if (message.isHeld != m_isHeld) {
            m_isHeld = message.isHeld;
            emit heldChanged(m_isHeld);
        }
        break;
    case ServiceMessage::Kind::perform:
        emit performed(message.keyCode);
        break;
    case ServiceMessage::Kind::emergencyStop:
        // After an emergency stop, a dropped connection is not retried.
        m_wantsRunning = false;
        emit emergencyStopped();
        break;
    case ServiceMessage::Kind::error:
        qCInfo(lcKeyboardServiceClient, "%s", errorText(message.error));
        break;
    // connectIfNeeded and start consume these; arriving later they are ignored.
    case ServiceMessage::Kind::hello:
    case ServiceMessage::Kind::started:
        break;
    }
}

void KeyboardServiceClient::disconnectFromService()
{
    if (m_descriptor < 0)
        return;
    // The notifier goes before the descriptor closes, so it never watches a closed or reused
    // descriptor.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_descriptor);
    m_descriptor = -1;
    m_pending.clear();
    if (m_isHeld) {
        m_isHeld = false;
        emit heldChanged(false);
    }
    emit connectedChanged(false);
    if (m_wantsRunning) {
        qCInfo(lcKeyboardServiceClient, "lost the keyboard service; connecting again");
        m_reconnectTimer->start(m_reconnectDelay);
    }
}

void KeyboardServiceClient::reconnect()
{
    if (start())
        return;
    // Refused or absent: try again, less often, until it is back or the keyboards are no longer wanted.
    m_wantsRunning = true;
    // Doubling with a cap gives retries after 200, 400, 800, 1600, 3200, then 5000 ms each time.
    m_reconnectDelay = std::min(m_reconnectDelay * 2, longestReconnectDelay);
    m_reconnectTimer->start(m_reconnectDelay);
}
