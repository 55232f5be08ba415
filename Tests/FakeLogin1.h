#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QThread>
#include <QVariantMap>

#include <mutex>

// logind as the keyboard service reads it: seat0 with its active session, and sessions with their user,
// Active, Remote and LockedHint. Every change is announced with PropertiesChanged, as logind does.
class FakeLogin1 : public QDBusVirtualObject {
public:
    static inline const QString service = QStringLiteral("org.freedesktop.login1");
    static inline const QString seatPath = QStringLiteral("/org/freedesktop/login1/seat/seat0");

    explicit FakeLogin1(const QDBusConnection& bus) : m_bus(bus) {}
    ~FakeLogin1() override { unpublish(); }

    // On the fake's own thread, where the bus makes the objects that deliver its calls.
    bool publish()
    {
        bool isPublished = false;
        onOwnThread([&] {
            isPublished = m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), this,
                                                      QDBusConnection::SubPath) &&
                          m_bus.registerService(service);
        });
        return isPublished;
    }
    void unpublish()
    {
        onOwnThread([this] {
            m_bus.unregisterService(service);
            m_bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"),
                                   QDBusConnection::UnregisterTree);
        });
    }

    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_sessions.clear();
        m_active.clear();
    }
    void addSession(const QString& id, uint user, bool isRemote = false)
    {
        const std::lock_guard lock(m_mutex);
        m_sessions.insert(id, Session{user, isRemote, false});
    }
    // The seat passes to this session (an empty id for none, as at the greeter's switch).
    void activate(const QString& id)
    {
        QString previous;
        {
            const std::lock_guard lock(m_mutex);
            previous = std::exchange(m_active, id);
        }
        announce(seatPath, QStringLiteral("org.freedesktop.login1.Seat"));
        for (const QString& changed : {previous, id}) {
            if (!changed.isEmpty())
                announce(sessionPath(changed), sessionInterface());
        }
    }
    void setLocked(const QString& id, bool isLocked)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_sessions[id].isLocked = isLocked;
        }
        announce(sessionPath(id), sessionInterface());
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QStringLiteral("org.freedesktop.DBus.Properties") ||
            message.member() != QStringLiteral("Get") || message.arguments().size() != 2)
            return false;
        const QString name = message.arguments().at(1).toString();
        const std::lock_guard lock(m_mutex);
        QVariant value;
        if (message.path() == seatPath && name == QStringLiteral("ActiveSession")) {
            value = pair(m_active, m_active.isEmpty() ? QStringLiteral("/") : sessionPath(m_active));
        } else {
            for (auto session = m_sessions.cbegin(); session != m_sessions.cend(); ++session) {
                if (message.path() != sessionPath(session.key()))
                    continue;
                if (name == QStringLiteral("User"))
                    value = pair(session->user,
                                 QStringLiteral("/org/freedesktop/login1/user/_%1").arg(session->user));
                else if (name == QStringLiteral("Active"))
                    value = session.key() == m_active;
                else if (name == QStringLiteral("Remote"))
                    value = session->isRemote;
                else if (name == QStringLiteral("LockedHint"))
                    value = session->isLocked;
            }
        }
        if (!value.isValid()) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), name));
            return true;
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }

private:
    struct Session {
        uint user = 0;
        bool isRemote = false;
        bool isLocked = false;
    };

    template <typename Function> void onOwnThread(Function function)
    {
        QMetaObject::invokeMethod(this, function,
                                  thread() == QThread::currentThread() || !thread()->isRunning()
                                      ? Qt::DirectConnection
                                      : Qt::BlockingQueuedConnection);
    }

    static QString sessionInterface() { return QStringLiteral("org.freedesktop.login1.Session"); }
    static QString sessionPath(const QString& id)
    {
        return QStringLiteral("/org/freedesktop/login1/session/_3") + id;
    }

    template <typename First> static QVariant pair(const First& first, const QString& path)
    {
        QDBusArgument argument;
        argument.beginStructure();
        argument << first << QDBusObjectPath(path);
        argument.endStructure();
        return QVariant::fromValue(argument);
    }

    void announce(const QString& path, const QString& interface)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        signal.setArguments({interface, QVariantMap(), QStringList()});
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    std::mutex m_mutex;
    QHash<QString, Session> m_sessions;
    QString m_active;
};
