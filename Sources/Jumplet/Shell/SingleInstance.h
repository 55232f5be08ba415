#pragma once

#include "InstanceProtocol.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One Jumplet per user: the first start holds a lock file and listens on a local socket beside it; a later
// start finds the lock held and sends its command to the first one instead of starting a second tray item.
// A lock left by a killed process is taken over.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // folder holds the lock file and the socket: the user's runtime folder in production.
    explicit SingleInstance(const QString& folder = runtimeFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder, or the temporary folder where the session has none.
    static QString runtimeFolder();

    // Takes the lock and starts listening; false when another running Jumplet holds the lock or the folder
    // cannot be written (error() says which).
    bool becomePrimary();
    QString error() const { return m_error; }

    // Carries out an accepted request on the main thread and says what to answer; without one, every
    // accepted request is answered "ok".
    using Responder = std::function<InstanceProtocol::Answer(const InstanceProtocol::Request&)>;
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    // Sends a request line to the Jumplet that holds the lock, waiting up to timeoutMs for it to start
    // listening and answer; a failure to reach it is an answer with an error too.
    InstanceProtocol::Answer sendToPrimary(const QByteArray& requestLine, int timeoutMs = 3000);

    QString lockFilePath() const;
    QString socketPath() const;

private:
    bool takeOverUnreadableLock(QLockFile& lock);
    void accept();
    void answer(QLocalSocket* socket, QByteArray& buffer);

    QString m_folder;
    QString m_baseName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QString m_error;
    Responder m_responder;
};
