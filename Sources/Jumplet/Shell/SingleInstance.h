#pragma once

#include "InstanceProtocol.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QTimer;

// One Jumplet per user: the first start holds a lock file and listens on a local socket beside it; a later
// start finds the lock held and sends its command to the first one instead of starting a second tray item.
// A lock left by a killed process is taken over. Both ends talk only to a process of their own user.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // More connections at once are closed as they arrive, so that a flood cannot use up the descriptors.
    static constexpr int maximumConnections = 16;
    // A client that sends no complete line within this time is dropped.
    static constexpr int requestTimeoutMs = 2000;

    struct RuntimeFolder {
        QString path;
        // Why there is none: a private folder that is not this user's alone.
        QString error;
    };
    // XDG_RUNTIME_DIR, or else "jumplet-<uid>" in the temporary folder, made when missing and used only when
    // it is a real folder (not a link) of this user with mode 0700: another user could have made it first.
    static RuntimeFolder runtimeFolder(const QString& temporaryFolder);

    // folder holds the lock file and the socket: the user's runtime folder in production.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening; false when another running Jumplet holds the lock or the folder
    // cannot be written (error() says which).
    bool becomePrimary();
    QString error() const { return m_error; }

    // Carries out an accepted request on the main thread and says what to answer; without one, every
    // accepted request is answered "ok".
    using Responder = std::function<InstanceProtocol::Answer(const InstanceProtocol::Request&)>;
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    // Sends a request line to the running Jumplet without taking the lock, trying to connect for up to
    // connectTimeoutMs (it may be starting) and then waiting up to answerTimeoutMs for the answer. A failure
    // is an answer with an error; isNotRunning tells that nothing listened.
    struct Outcome {
        InstanceProtocol::Answer answer;
        bool isNotRunning = false;
    };
    Outcome sendToPrimary(const QByteArray& requestLine, int connectTimeoutMs, int answerTimeoutMs = 5000);

    QString lockFilePath() const;
    QString socketPath() const;

private:
    bool takeOverUnreadableLock(QLockFile& lock);
    bool listen();
    void listenAgainIfClosed();
    void accept();
    void answer(QLocalSocket* socket, QByteArray& buffer);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QTimer* m_listenWatch = nullptr;
    int m_connections = 0;
    QString m_error;
    Responder m_responder;
};
