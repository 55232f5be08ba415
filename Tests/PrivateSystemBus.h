#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// A system bus of the test's own: dbus-daemon with a configuration that lets every local process own names
// and call anything, so a test can play logind without touching the machine's bus.
class PrivateSystemBus {
public:
    ~PrivateSystemBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")); }

    // False when the daemon did not start or gave no address.
    bool start()
    {
        const QString configuration = m_folder.filePath(QStringLiteral("system.conf"));
        QFile file(configuration);
        if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly))
            return false;
        file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=)" +
                   m_folder.path().toUtf8() +
                   R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)");
        file.close();
        m_daemon.start(program(), {QStringLiteral("--config-file=") + configuration,
                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 10000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    QString address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};
