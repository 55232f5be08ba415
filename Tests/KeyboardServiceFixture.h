#pragma once

#include "FakeInputSystem.h"
#include "FakeLogin1.h"
#include "KeyboardService.h"
#include "ListeningSocket.h"
#include "LogindSeat.h"
#include "PrivateSystemBus.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <unistd.h>

// The keyboard service in the test's process, against logind played on a system bus of the test's own and
// keyboards of the fake input edge. Two sessions: the test's user's ("c1", active) and another user's ("c2").
class KeyboardServiceFixture {
public:
    static inline const QString mine = QStringLiteral("c1");
    static inline const QString someoneElses = QStringLiteral("c2");

    ~KeyboardServiceFixture()
    {
        stopService();
        m_login1Thread.quit();
        m_login1Thread.wait();
        login1.reset();
    }

    // Once per test case, before anything asks for the system bus: Qt connects to it once per process.
    bool startBus()
    {
        if (!m_bus.start())
            return false;
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8());
        m_login1Bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("login1")));
        login1 = std::make_unique<FakeLogin1>(*m_login1Bus);
        login1->moveToThread(&m_login1Thread);
        m_login1Thread.start();
        return m_login1Bus->isConnected();
    }

    // Before each test: the test's user at the seat, one keyboard, no service yet.
    bool reset()
    {
        stopService();
        login1->unpublish();
        login1->clear();
        login1->addSession(mine, ::getuid());
        login1->addSession(someoneElses, ::getuid() + 1);
        login1->activate(mine);
        input = std::make_shared<FakeInputSystem>();
        keyboard = input->addKeyboard(QStringLiteral("/dev/input/event3"));
        return login1->publish();
    }

    QString socketPath() const { return m_folder.filePath(QStringLiteral("keyboard.socket")); }

    // On the test's thread, or on a thread of its own for a client that waits for the service's answers, as
    // the application does: it is another process there.
    bool startService(bool onOwnThread = false)
    {
        const ListeningSocket socket = ListeningSocket::bind(socketPath());
        if (socket.descriptor < 0)
            return false;
        if (onOwnThread)
            m_serviceThread.start();
        onServiceThread([&] {
            seat = std::make_unique<LogindSeat>();
            service = std::make_unique<KeyboardService>(socket.descriptor, *seat, input, std::nullopt);
        });
        return true;
    }
    // As when the service stops or is upgraded: its socket and its connections close.
    void stopService()
    {
        onServiceThread([this] {
            service.reset();
            seat.reset();
        });
        m_serviceThread.quit();
        m_serviceThread.wait();
        QFile::remove(socketPath());
    }

    std::unique_ptr<FakeLogin1> login1;
    std::shared_ptr<FakeInputSystem> input;
    std::shared_ptr<FakeKeyboard> keyboard;
    std::unique_ptr<LogindSeat> seat;
    std::unique_ptr<KeyboardService> service;

private:
    template <typename Function> void onServiceThread(Function function)
    {
        if (!m_serviceThread.isRunning()) {
            function();
            return;
        }
        QObject context;
        context.moveToThread(&m_serviceThread);
        QMetaObject::invokeMethod(&context, function, Qt::BlockingQueuedConnection);
    }

    QThread m_serviceThread;
    QTemporaryDir m_folder;
    PrivateSystemBus m_bus;
    std::unique_ptr<QDBusConnection> m_login1Bus;
    QThread m_login1Thread;
};
