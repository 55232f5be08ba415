/*
 * Keeps one running process per user with a lock file and a local socket in the same folder.
 * becomePrimary takes the lock, falling back to takeOverUnreadableLock, then listen opens the
 * socket. A timer calls listenAgainIfClosed every two seconds to reopen the socket if Qt closed
 * it. Each accepted connection is counted and checked with SO_PEERCRED against the effective user.
 * It gets its own buffer, which answer fills up to a newline before passing the request to the
 * responder, replying and disconnecting. sendToPrimary is the client side: it retries connecting
 * until a deadline, checks the peer's user the same way, then collects the answer until the server
 * closes.
 */
#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSingleInstance, "SingleInstance")

namespace {

// Qt closes a listening socket for good when accept fails (out of descriptors); it is checked this often.
constexpr int listenCheckIntervalMs = 2000;

// The user at the other end of a connected local socket, or nothing when the system does not say.
std::optional<uid_t> peerUser(qintptr descriptor)
{
    // Zero-initialised, so an unused field never carries garbage.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A negative descriptor (a socket that is not connected) or a failed getsockopt gives no user.
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool isOwnUser(QLocalSocket& socket)
{
    // An empty optional never equals a uid, so a peer whose user cannot be read counts as another
    // user.
    return peerUser(socket.socketDescriptor()) == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder) {}

SingleInstance::~SingleInstance()
{
    // Closing explicitly stops listening before the QObject children are torn down.
    if (m_server != nullptr)
        m_server->close();
}

SingleInstance::RuntimeFolder SingleInstance::runtimeFolder(const QString& temporaryFolder)
{
    // A set XDG_RUNTIME_DIR is used as it is, with no ownership or mode check.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return {runtime, {}};
    const uid_t user = ::geteuid();
    // For a temporary folder "/tmp" and uid 1000 this is "/tmp/jumplet-1000".
    const QString path = QDir(temporaryFolder).filePath(u"jumplet-%1"_s.arg(user));
    const QByteArray encoded = QFile::encodeName(path);
    // EEXIST is accepted, so a folder left by an earlier run is reused; the checks below still
    // decide whether it can be used.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {
            {},
            u"cannot make the runtime folder %1: %2"_s.arg(path, QString::fromLocal8Bit(strerror(errno)))};
    struct stat status {};
    // lstat does not follow links, so a symlink fails S_ISDIR. Masking with 07777 keeps the
    // setuid, setgid and sticky bits, so modes such as 0701 or 1700 are refused as well.
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user ||
        (status.st_mode & 07777) != 0700) {
        return {{},
                u"the runtime folder %1 is not a private folder of this user (a real folder, mode 0700); "
                "remove it or set XDG_RUNTIME_DIR"_s.arg(path)};
    }
    return {path, {}};
}

QString SingleInstance::lockFilePath() const
{
    return QDir(m_folder).filePath(u"jumplet.lock"_s);
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(u"jumplet.socket"_s);
}

bool SingleInstance::becomePrimary()
{
    // The lock lives in a local and moves into m_lock only on success; on failure it is destroyed
    // when this returns.
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // Never stale by age, since Jumplet holds it for days; tryLock still takes over a lock whose process is
    // gone.
    lock->setStaleLockTime(0);
    // tryLock(0) returns at once. The takeover is tried only when the plain attempt fails.
    if (!lock->tryLock(0) && !takeOverUnreadableLock(*lock)) {
        // LockFailedError means another holder owns the lock; any other error, such as a
        // permission problem, is reported as a failure to create the file.
        m_error = lock->error() == QLockFile::LockFailedError
                      ? u"another Jumplet holds %1"_s.arg(lockFilePath())
                      : u"cannot create the lock file %1"_s.arg(lockFilePath());
        return false;
    }
    m_lock = std::move(lock);
    // A failed listen still returns true: holding the lock alone makes this process the primary.
    if (listen())
        qCInfo(lcSingleInstance).noquote() << "listening on" << socketPath();
    // Otherwise still the only Jumplet: the check below keeps trying, and a later start says it cannot reach
    // this one.
    m_listenWatch = new QTimer(this);
    // The timer is started only after listen has created m_server, so listenAgainIfClosed always
    // has a server to ask.
    connect(m_listenWatch, &QTimer::timeout, this, &SingleInstance::listenAgainIfClosed);
    m_listenWatch->start(listenCheckIntervalMs);
    return true;
}

bool SingleInstance::listen()
{
    // Null on the first call. On a retry, this deletes the closed server and any accepted socket
    // it still parents.
    delete m_server;
    // The lock proves that no other Jumplet listens: a socket file left by a killed one is removed.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    // Restricts the socket file to its owner. The peer-user check in accept is a second gate.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        qCCritical(lcSingleInstance).noquote()
            << "cannot listen on" << socketPath() << ":" << m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::listenAgainIfClosed()
{
    if (m_server->isListening())
        return;
    qCCritical(lcSingleInstance).noquote()
        << "the socket stopped listening (" << m_server->errorString() << "); listening again";
    if (listen())
        qCInfo(lcSingleInstance).noquote() << "listening on" << socketPath();
}

bool SingleInstance::takeOverUnreadableLock(QLockFile& lock)
{
    // A lock without a readable process (a crash while it was written) is never stale by its process. A
    // moment lets a Jumplet that is writing it right now finish; if it is still unreadable, it is removed.
    qint64 pid = 0;
    QString hostName;
    QString appName;
    // Only a lock held by someone else whose info cannot be read qualifies. With readable info,
    // tryLock has already judged whether its process is gone.
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(&pid, &hostName, &appName))
        return false;
    // Blocks the calling thread for 200 ms.
    QThread::msleep(200);
    // If the info has become readable, another process has just written it and keeps the lock.
    // Otherwise the file is removed and locked again, and any failing step gives up.
    if (lock.getLockInfo(&pid, &hostName, &appName) || !lock.removeStaleLockFile() || !lock.tryLock(0))
        return false;
    qCInfo(lcSingleInstance) << "took over an unreadable lock" << lockFilePath();
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // One check rejects both cases. Only the wrong-user case is logged, so a flood past the
        // limit writes no log lines.
        if (m_connections >= maximumConnections || !isOwnUser(*socket)) {
            if (m_connections < maximumConnections)
                qCInfo(lcSingleInstance) << "refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        // The slot is released on destruction, so every exit path frees it: timeout, disconnect or
        // abort.
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        // Shared so that the buffer outlives this loop iteration and each readyRead call adds to
        // the same bytes.
        auto buffer = std::make_shared<QByteArray>();
        // The lambda keeps the raw socket pointer. It cannot fire after the socket is deleted,
        // because deleting the sender removes the connection.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] { answer(socket, *buffer); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context, so a socket deleted earlier cancels this timer. The
        // timeout counts from accept, whether or not a line arrived.
        QTimer::singleShot(requestTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

void SingleInstance::answer(QLocalSocket* socket, QByteArray& buffer)
{
    // Reads may arrive in pieces, so bytes are added to the buffer until a newline shows up.
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        // Without a newline, the buffer may grow up to the protocol limit before the client is cut
        // off with an error line.
        if (buffer.size() > InstanceProtocol::maximumLineLength) {
            socket->write(InstanceProtocol::errorLine("request too long"));
            socket->disconnectFromServer();
        }
        return;
    }
    const QByteArray line = buffer.left(end).trimmed();
    // Anything after the first newline is dropped, because the connection closes after one
    // request.
    buffer.clear();
    const InstanceProtocol::Request request = InstanceProtocol::parse(line);
    if (!request.command) {
        qCInfo(lcSingleInstance).noquote() << "refused a request:" << QString::fromUtf8(request.error);
        socket->write(InstanceProtocol::errorLine(request.error));
        socket->disconnectFromServer();
        return;
    }
    // Logs the third space-separated field of the accepted line as the command.
    qCInfo(lcSingleInstance).noquote() << "command received:" << QString::fromUtf8(line.split(' ').at(2));
    // A default Answer is sent when no responder is set, which is the "ok" the header promises.
    const InstanceProtocol::Answer answer = m_responder ? m_responder(request) : InstanceProtocol::Answer{};
    socket->write(InstanceProtocol::answerText(answer));
    socket->disconnectFromServer();
}

SingleInstance::Outcome SingleInstance::sendToPrimary(const QByteArray& requestLine, int connectTimeoutMs,
                                                      int answerTimeoutMs)
{
    // A Jumplet that is starting may not listen yet.
    const QDeadlineTimer connectDeadline(connectTimeoutMs);
    QLocalSocket socket;
    // When nothing listens, waitForConnected fails at once, so the loop retries about every 50 ms
    // until the deadline.
    while (true) {
        socket.connectToServer(socketPath());
        // remainingTime is in milliseconds and drops to zero once the deadline passes.
        if (socket.waitForConnected(int(connectDeadline.remainingTime())))
            break;
        if (connectDeadline.hasExpired())
            return {{u"no answer on %1: %2"_s.arg(socketPath(), socket.errorString()).toUtf8(), {}}, true};
        QThread::msleep(50);
    }
    // The client checks too, so a request is never sent to a socket served by another user's
    // process.
    if (!isOwnUser(socket))
        return {{u"%1 belongs to another user"_s.arg(socketPath()).toUtf8(), {}}, false};
    socket.write(requestLine);
    // The running Jumplet answers and closes the connection.
    const QDeadlineTimer answerDeadline(answerTimeoutMs);
    QByteArray answer;
    // The loop ends when the server closes the connection, when the answer passes the limit, or
    // when a wait times out.
    while (socket.state() == QLocalSocket::ConnectedState &&
           answer.size() <= InstanceProtocol::maximumAnswerLength &&
           socket.waitForReadyRead(int(answerDeadline.remainingTime())))
        answer += socket.readAll();
    // Picks up bytes that arrived together with the disconnect, after the last successful wait.
    answer += socket.readAll();
    if (answer.isEmpty())
        return {{u"no answer on %1"_s.arg(socketPath()).toUtf8(), {}}, false};
    // An answer even one byte past the limit is rejected without being parsed.
    if (answer.size() > InstanceProtocol::maximumAnswerLength)
        return {{QByteArrayLiteral("the answer is too long"), {}}, false};
    return {InstanceProtocol::parseAnswer(answer), false};
}
