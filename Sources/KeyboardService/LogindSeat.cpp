#include "LogindSeat.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLogindSeat, "LogindSeat")

namespace {

const QString service = u"org.freedesktop.login1"_s;
const QString seatPath = u"/org/freedesktop/login1/seat/seat0"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// A property of a logind object; an invalid variant when logind does not answer.
QVariant logindProperty(const QDBusConnection& bus, const QString& path, const QString& interface,
                        const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, propertiesInterface, u"Get"_s);
    call.setArguments({interface, name});
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// The object path inside a (so) or (uo) pair, such as ActiveSession's, and its first member.
template <typename First> std::optional<std::pair<First, QDBusObjectPath>> pair(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    First first{};
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> first >> path;
    argument.endStructure();
    return std::pair(first, path);
}

} // namespace

LogindSeat::LogindSeat(const QDBusConnection& systemBus, QObject* parent) : QObject(parent), m_bus(systemBus)
{
    // Any change of any logind object: the seat's active session, a session's Active or LockedHint.
    m_bus.connect(service, QString(), propertiesInterface, u"PropertiesChanged"_s, this, SLOT(refresh()));
    m_watcher = new QDBusServiceWatcher(
        service, m_bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &LogindSeat::refresh);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &LogindSeat::refresh);
    const State state = read();
    m_isAvailable = state.isAvailable;
    m_activeUser = state.activeUser;
    m_isLocked = state.isLocked;
    if (!m_isAvailable)
        qCCritical(lcLogindSeat, "logind does not answer on the system bus: no one is served until it does");
}

void LogindSeat::refresh()
{
    const State state = read();
    if (state == State{m_isAvailable, m_activeUser, m_isLocked})
        return;
    if (state.isAvailable != m_isAvailable && !state.isAvailable)
        qCCritical(lcLogindSeat, "logind left the system bus: no one is served until it is back");
    m_isAvailable = state.isAvailable;
    m_activeUser = state.activeUser;
    m_isLocked = state.isLocked;
    emit changed();
}

LogindSeat::State LogindSeat::read() const
{
    State state;
    const QVariant activeSession =
        logindProperty(m_bus, seatPath, u"org.freedesktop.login1.Seat"_s, u"ActiveSession"_s);
    const auto session = pair<QString>(activeSession);
    if (!session)
        return state;
    state.isAvailable = true;
    const QString sessionPath = session->second.path();
    if (session->first.isEmpty() || sessionPath == u"/"_s)
        return state;

    const QString interface = u"org.freedesktop.login1.Session"_s;
    const auto user = pair<uint>(logindProperty(m_bus, sessionPath, interface, u"User"_s));
    const QVariant active = logindProperty(m_bus, sessionPath, interface, u"Active"_s);
    const QVariant remote = logindProperty(m_bus, sessionPath, interface, u"Remote"_s);
    const QVariant locked = logindProperty(m_bus, sessionPath, interface, u"LockedHint"_s);
    // A session that cannot be read whole is served to no one.
    if (!user || active.typeId() != QMetaType::Bool || remote.typeId() != QMetaType::Bool ||
        locked.typeId() != QMetaType::Bool)
        return state;
    if (active.toBool() && !remote.toBool())
        state.activeUser = uid_t(user->first);
    state.isLocked = locked.toBool();
    return state;
}
