#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

// A session bus of the test's own, from dbus-daemon, so a test can own names and play services without
// touching the user's bus. Each connection gets a name of its own, so a test can end them all and let the
// next one take the same names.
class PrivateSessionBus {
public:
    ~PrivateSessionBus()
    {
        disconnectAll();
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")); }

    // False when the daemon did not start or gave no address.
    bool start()
    {
        m_daemon.start(program(), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                   QStringLiteral("--print-address=1")});
        if (!QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 10000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    QString address() const { return m_address; }

    QDBusConnection connect()
    {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("connection%1").arg(++m_connections));
    }

    void disconnectAll()
    {
        for (; m_connections > 0; --m_connections)
            QDBusConnection::disconnectFromBus(QStringLiteral("connection%1").arg(m_connections));
    }

private:
    QProcess m_daemon;
    QString m_address;
    int m_connections = 0;
};
