#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSingleInstance, "SingleInstance")

namespace {

// The temporary folder is shared by every user, so the names carry the user's.
QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QDir::home().dirName() : user;
}

// A client that sends no complete line within this time is dropped.
constexpr int requestTimeoutMs = 5000;

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder), m_baseName(u"jumplet-"_s + userName())
{
}

SingleInstance::~SingleInstance()
{
    if (m_server != nullptr)
        m_server->close();
}

QString SingleInstance::runtimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString SingleInstance::lockFilePath() const
{
    return QDir(m_folder).filePath(m_baseName + u".lock"_s);
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(m_baseName + u".socket"_s);
}

bool SingleInstance::becomePrimary()
{
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // Never stale by age, since Jumplet holds it for days; tryLock still takes over a lock whose process is
    // gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) && !takeOverUnreadableLock(*lock)) {
        m_error = lock->error() == QLockFile::LockFailedError
                      ? u"another Jumplet holds %1"_s.arg(lockFilePath())
                      : u"cannot create the lock file %1"_s.arg(lockFilePath());
        return false;
    }
    m_lock = std::move(lock);

    // The lock proves that no other Jumplet listens: a socket file left by a killed one is removed.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(socketPath())) {
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
        qCInfo(lcSingleInstance).noquote() << "listening on" << socketPath();
    } else { // still the only Jumplet; a later start cannot reach it and says so
        qCCritical(lcSingleInstance).noquote()
            << "cannot listen on" << socketPath() << ":" << m_server->errorString();
    }
    return true;
}

bool SingleInstance::takeOverUnreadableLock(QLockFile& lock)
{
    // A lock without a readable process (a crash while it was written) is never stale by its process. A
    // moment lets a Jumplet that is writing it right now finish; if it is still unreadable, it is removed.
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(&pid, &hostName, &appName))
        return false;
    QThread::msleep(200);
    if (lock.getLockInfo(&pid, &hostName, &appName) || !lock.removeStaleLockFile() || !lock.tryLock(0))
        return false;
    qCInfo(lcSingleInstance) << "took over an unreadable lock" << lockFilePath();
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] { answer(socket, *buffer); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(requestTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void SingleInstance::answer(QLocalSocket* socket, QByteArray& buffer)
{
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > InstanceProtocol::maximumLineLength) {
            socket->write(InstanceProtocol::errorLine("request too long"));
            socket->disconnectFromServer();
        }
        return;
    }
    const QByteArray line = buffer.left(end).trimmed();
    buffer.clear();
    const InstanceProtocol::Request request = InstanceProtocol::parse(line);
    if (!request.command) {
        qCInfo(lcSingleInstance).noquote() << "refused a request:" << QString::fromUtf8(request.error);
        socket->write(InstanceProtocol::errorLine(request.error));
        socket->disconnectFromServer();
        return;
    }
    qCInfo(lcSingleInstance).noquote() << "command received:" << QString::fromUtf8(line.split(' ').at(2));
    const InstanceProtocol::Answer answer = m_responder ? m_responder(request) : InstanceProtocol::Answer{};
    socket->write(InstanceProtocol::answerText(answer));
    socket->disconnectFromServer();
}

InstanceProtocol::Answer SingleInstance::sendToPrimary(const QByteArray& requestLine, int timeoutMs)
{
    // The first Jumplet may hold the lock and not listen yet: it is still starting.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return {u"no answer on %1: %2"_s.arg(socketPath(), socket.errorString()).toUtf8(), {}};
        QThread::msleep(50);
    }
    socket.write(requestLine);
    // The running Jumplet answers and closes the connection.
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState &&
           answer.size() <= InstanceProtocol::maximumAnswerLength &&
           socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    answer += socket.readAll();
    if (answer.isEmpty())
        return {u"no answer on %1"_s.arg(socketPath()).toUtf8(), {}};
    if (answer.size() > InstanceProtocol::maximumAnswerLength)
        return {QByteArrayLiteral("the answer is too long"), {}};
    return InstanceProtocol::parseAnswer(answer);
}
