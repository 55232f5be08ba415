#include "LogindSeat.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLogindSeat, "LogindSeat")

namespace {

const QString service = u"org.freedesktop.login1"_s;
const QString seatPath = u"/org/freedesktop/login1/seat/seat0"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// A call on a logind object's properties; an error message when logind does not answer.
QDBusMessage call(const QDBusConnection& bus, const QString& path, const QString& method,
                  const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, propertiesInterface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 2000);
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
    m_refreshSoon = new QTimer(this);
    m_refreshSoon->setSingleShot(true);
    m_refreshSoon->setInterval(0);
    connect(m_refreshSoon, &QTimer::timeout, this, &LogindSeat::refresh);
    // Any change of any logind object: the seat's active session, a session's Active or LockedHint.
    m_bus.connect(service, QString(), propertiesInterface, u"PropertiesChanged"_s, this,
                  SLOT(handlePropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    m_watcher = new QDBusServiceWatcher(
        service, m_bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, m_refreshSoon, qOverload<>(&QTimer::start));
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, m_refreshSoon, qOverload<>(&QTimer::start));
    m_state = read();
    if (!m_state.isAvailable)
        qCCritical(lcLogindSeat, "logind does not answer on the system bus: no one is served until it does");
}

void LogindSeat::handlePropertiesChanged(const QString& interface, const QVariantMap& changedProperties,
                                         const QStringList& invalidated, const QDBusMessage& message)
{
    Q_UNUSED(interface)
    Q_UNUSED(invalidated)
    // Letting go early is always safe; taking the keyboards waits for the reading.
    State state = m_state;
    if (message.path() == seatPath && changedProperties.contains(u"ActiveSession"_s)) {
        const auto session = pair<QString>(changedProperties.value(u"ActiveSession"_s));
        if (!session || session->second.path() != state.sessionPath)
            state.activeUser.reset();
    } else if (message.path() == state.sessionPath) {
        if (changedProperties.value(u"Active"_s, true).toBool() == false)
            state.activeUser.reset();
        if (changedProperties.value(u"LockedHint"_s, false).toBool())
            state.isLocked = true;
    }
    assign(state);
    m_refreshSoon->start();
}

void LogindSeat::refresh()
{
    const State state = read();
    if (m_state.isAvailable && !state.isAvailable)
        qCCritical(lcLogindSeat, "logind left the system bus: no one is served until it is back");
    assign(state);
}

void LogindSeat::assign(const State& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}

LogindSeat::State LogindSeat::read() const
{
    State state;
    const QDBusMessage seat =
        call(m_bus, seatPath, u"Get"_s, {u"org.freedesktop.login1.Seat"_s, u"ActiveSession"_s});
    const auto session = pair<QString>(seat.arguments().value(0).value<QDBusVariant>().variant());
    if (seat.type() != QDBusMessage::ReplyMessage || !session)
        return state;
    state.isAvailable = true;
    if (session->first.isEmpty() || session->second.path() == u"/"_s)
        return state;
    state.sessionPath = session->second.path();

    const QDBusMessage reply =
        call(m_bus, state.sessionPath, u"GetAll"_s, {u"org.freedesktop.login1.Session"_s});
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0).value<QDBusArgument>());
    const auto user = pair<uint>(properties.value(u"User"_s));
    const QVariant active = properties.value(u"Active"_s);
    const QVariant remote = properties.value(u"Remote"_s);
    const QVariant locked = properties.value(u"LockedHint"_s);
    // A session that cannot be read whole is served to no one.
    if (!user || active.typeId() != QMetaType::Bool || remote.typeId() != QMetaType::Bool ||
        locked.typeId() != QMetaType::Bool)
        return state;
    if (active.toBool() && !remote.toBool())
        state.activeUser = uid_t(user->first);
    state.isLocked = locked.toBool();
    return state;
}
