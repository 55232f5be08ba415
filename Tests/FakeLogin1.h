/*
 * Plays logind on a test's private D-Bus connection as one virtual object tree under
 * /org/freedesktop/login1: Get and GetAll on the Properties interface for seat0 and for each
 * session are answered from a table, and activate and setLocked emit PropertiesChanged with the
 * new values. The test's thread changes the table while the bus delivers calls on the fake's own
 * thread, so a single mutex guards the sessions and the active id. publish and unpublish register
 * and unregister through onOwnThread, so the bus's delivery objects belong to the fake's thread.
 * clear and addSession send no signal; a test sets sessions up before publish.
 */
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
    // Unregistering here means the bus no longer has this object to deliver calls to once it is
    // destroyed.
    ~FakeLogin1() override { unpublish(); }

    // On the fake's own thread, where the bus makes the objects that deliver its calls.
    bool publish()
    {
        bool isPublished = false;
        // The lambda captures isPublished by reference; this works because onOwnThread runs it
        // directly or blocks until it has run.
        onOwnThread([&] {
            // SubPath routes calls for every path below the root here, so the seat path and each
            // session path all reach handleMessage. The service is registered only after the
            // object; if that fails, && skips it and publish returns false.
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
            // UnregisterTree drops the sub-paths that SubPath brought in along with the root.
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
        // insert replaces a session of the same id, which starts it again unlocked and with no odd
        // properties.
        m_sessions.insert(id, Session{user, isRemote, false, {}});
    }
    // A property of the session with a value of another type than logind's; an invalid value leaves it out.
    void setOddProperty(const QString& id, const QString& name, const QVariant& value)
    {
        const std::lock_guard lock(m_mutex);
        // operator[] makes a default session (user 0, local, unlocked) for an unknown id.
        m_sessions[id].oddProperties.insert(name, value);
    }
    // The seat passes to this session (an empty id for none, as at the greeter's switch).
    void activate(const QString& id)
    {
        QString previous;
        {
            const std::lock_guard lock(m_mutex);
            // The lock is released before announcing: announce locks the same non-recursive
            // std::mutex, so holding it here would deadlock.
            previous = std::exchange(m_active, id);
        }
        announce(seatPath, QStringLiteral("org.freedesktop.login1.Seat"), {QStringLiteral("ActiveSession")});
        // Both the old and the new session change Active. For example, activate("c2") with "c1"
        // active announces ActiveSession, then c1 Active false, then c2 Active true. An empty id
        // on either side is skipped.
        for (const QString& changed : {previous, id}) {
            if (!changed.isEmpty())
                announce(sessionPath(changed), sessionInterface(), {QStringLiteral("Active")});
        }
    }
    void setLocked(const QString& id, bool isLocked)
    {
        {
            const std::lock_guard lock(m_mutex);
            // Like setOddProperty, an unknown id gets a default session here.
            m_sessions[id].isLocked = isLocked;
        }
        announce(sessionPath(id), sessionInterface(), {QStringLiteral("LockedHint")});
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // The first argument, the interface name, is never checked: a seat path gets the seat's
        // properties and a session path the session's, whichever interface is named.
        if (message.interface() != QStringLiteral("org.freedesktop.DBus.Properties") ||
            message.arguments().isEmpty())
            return false;
        const std::lock_guard lock(m_mutex);
        QVariantMap properties;
        if (message.path() == seatPath)
            properties = seatProperties();
        // A path that matches neither the seat nor any session leaves properties empty.
        for (auto session = m_sessions.cbegin(); session != m_sessions.cend(); ++session) {
            if (message.path() == sessionPath(session.key()))
                properties = sessionProperties(session.key());
        }
        // GetAll on an unknown path falls through. It has no second argument, so the name is empty
        // and the reply is UnknownProperty. Set, and Get of a missing name, get the same error.
        if (message.member() == QStringLiteral("GetAll") && !properties.isEmpty()) {
            connection.send(message.createReply(QVariant::fromValue(properties)));
            return true;
        }
        const QString name = message.arguments().value(1).toString();
        if (message.member() != QStringLiteral("Get") || !properties.contains(name)) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), name));
            return true;
        }
        // Get wraps the value in QDBusVariant so it goes out as a variant.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        return true;
    }

private:
    struct Session {
        uint user = 0;
        bool isRemote = false;
        bool isLocked = false;
        QVariantMap oddProperties;
    };

    // Direct when already on the fake's thread or when that thread isn't running (before start or
    // after quit). Otherwise the caller blocks until the fake's thread has run the function.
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
        // "c1" gives /org/freedesktop/login1/session/_3c1; idOf reverses this.
        return QStringLiteral("/org/freedesktop/login1/session/_3") + id;
    }

    // Builds a D-Bus structure of a value and an object path, the shape of ActiveSession (id,
    // path) and User (uid, path).
    template <typename First> static QVariant pair(const First& first, const QString& path)
    {
        QDBusArgument argument;
        argument.beginStructure();
        argument << first << QDBusObjectPath(path);
        argument.endStructure();
        return QVariant::fromValue(argument);
    }

    // Caller holds the lock.
    QVariantMap seatProperties() const
    {
        // With no active session the pair is ("", "/").
        return {{QStringLiteral("ActiveSession"),
                 pair(m_active, m_active.isEmpty() ? QStringLiteral("/") : sessionPath(m_active))}};
    }
    QVariantMap sessionProperties(const QString& id) const
    {
        // value() of an unknown id gives a default Session, so a session path always yields a full
        // property set.
        const Session session = m_sessions.value(id);
        QVariantMap properties = {
            {QStringLiteral("User"),
             pair(session.user, QStringLiteral("/org/freedesktop/login1/user/_%1").arg(session.user))},
            {QStringLiteral("Active"), id == m_active},
            {QStringLiteral("Remote"), session.isRemote},
            {QStringLiteral("LockedHint"), session.isLocked}};
        // Odd properties are applied last, so they override logind's types. An invalid QVariant
        // removes the entry, so a later Get of that name returns UnknownProperty.
        for (auto odd = session.oddProperties.cbegin(); odd != session.oddProperties.cend(); ++odd) {
            if (odd.value().isValid())
                properties.insert(odd.key(), odd.value());
            else
                properties.remove(odd.key());
        }
        return properties;
    }

    // With the new values, as logind sends the properties it marks as emitting their changes.
    void announce(const QString& path, const QString& interface, const QStringList& names)
    {
        QVariantMap changed;
        {
            const std::lock_guard lock(m_mutex);
            // Only the named properties go into the signal; the lock is released before sending.
            const QVariantMap all = path == seatPath ? seatProperties() : sessionProperties(idOf(path));
            for (const QString& name : names)
                changed.insert(name, all.value(name));
        }
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        // The third argument, the invalidated names, is always empty: every changed value is sent
        // inline.
        signal.setArguments({interface, changed, QStringList()});
        m_bus.send(signal);
    }
    // section(…, 1) takes the text between the first and second "/_3", so ".../session/_3c1" gives
    // "c1".
    QString idOf(const QString& path) const { return path.section(QStringLiteral("/_3"), 1); }

    QDBusConnection m_bus;
    // Guards m_sessions and m_active between the test's thread and the thread that delivers bus
    // calls.
    std::mutex m_mutex;
    QHash<QString, Session> m_sessions;
    QString m_active;
};
