#pragma once

#include "Model/KeyBinding.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/resource.h>
#include <unistd.h>

// Runs the real program in a folder of its own, for the tests of the single instance.

// Sends one line to the socket and reads until the primary closes the connection, without blocking the event
// loop the primary answers on.
inline QByteArray exchange(const QString& socketPath, const QByteArray& line)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(2000))
        return "not connected";
    socket.write(line);
    socket.flush();
    QByteArray answer;
    const bool answered = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState;
        },
        5000);
    return answered ? answer + socket.readAll() : QByteArray("no answer");
}

// CI runs the tests as root, where the program refuses to start without being told.
inline QStringList withRootAllowed(QStringList arguments)
{
    if (::geteuid() == 0)
        arguments.append(QStringLiteral("--allow-root"));
    return arguments;
}

// A folder for one run of the real program: runtime, home and data all inside it.
struct Sandbox {
    QTemporaryDir dir;

    QString path(const QString& name) const
    {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString runtime = path(QStringLiteral("run"));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("JUMPLET_LOCAL_DIR"), path(QStringLiteral("local")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    std::unique_ptr<QProcess> start(const QStringList& arguments = {},
                                    QProcess::ProcessChannelMode channels = QProcess::MergedChannels) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(channels);
        // As the usual login session has it, so that a flood of connections finds the usual limit.
        process->setChildProcessModifier([] {
            const rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        process->start(QStringLiteral(JUMPLET_BINARY), withRootAllowed(arguments));
        return process;
    }

    // Starts the program as a command that talks to the running one and waits for it to end.
    std::unique_ptr<QProcess> command(const QStringList& arguments) const
    {
        auto process = start(arguments, QProcess::SeparateChannels);
        process->waitForFinished(15000);
        return process;
    }

    bool writeBinding(PhysicalKeyCode keyCode, const QString& label, const QString& bundleIdentifier,
                      const QString& appName) const
    {
        const KeyBinding binding{QUuid::createUuid(),
                                 {keyCode, label},
                                 bundleIdentifier,
                                 appName,
                                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc()),
                                 0};
        QFile file(
            QDir(path(QStringLiteral("local/bindings"))).filePath(QStringLiteral("%1.json").arg(keyCode)));
        return file.open(QIODevice::WriteOnly) &&
               file.write(QJsonDocument(binding.toJson(KeyBinding::DateForm::iso8601)).toJson()) > 0;
    }
};

// Collects a process's output until it holds text; false when the process ends first or time runs out.
inline bool waitForOutput(QProcess& process, QByteArray& seen, const QByteArray& text)
{
    return QTest::qWaitFor(
               [&] {
                   seen += process.readAll();
                   return seen.contains(text) || process.state() == QProcess::NotRunning;
               },
               15000) &&
           seen.contains(text);
}

inline void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished(5000);
}
