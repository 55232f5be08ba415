/*
 * Tracks seat0 through sd-bus. read asks logind for the seat's ActiveSession and then for all of
 * that session's properties, giving a State of availability, local active user, lock and session
 * path. Two matches watch logind's PropertiesChanged signals and changes of logind's bus owner. A
 * properties report first passes through takeEarly, which can only withdraw the user or mark the
 * session locked; then the zero-interval timer runs refresh, which reads everything again. A Qt
 * notifier on the bus socket calls process, and if the bus fails the State falls back to its
 * default, which serves no one.
 */
#include "LogindSeat.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <memory>

#include <systemd/sd-bus.h>

Q_LOGGING_CATEGORY(lcLogindSeat, "LogindSeat")

namespace {

constexpr char service[] = "org.freedesktop.login1";
constexpr char seatPath[] = "/org/freedesktop/login1/seat/seat0";
constexpr char sessionInterface[] = "org.freedesktop.login1.Session";
// Two seconds, in the microseconds sd-bus counts in, so a logind that does not reply holds up the
// main thread for at most that long per call.
constexpr std::uint64_t callTimeoutMicroseconds = 2'000'000;
// The bus daemon sends this when the logind name gains or loses an owner, so logind starting or
// restarting leads to a fresh reading.
constexpr char ownerChangedMatch[] =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.freedesktop.login1'";

// Lets Message own a reply, so every early return drops its reference.
struct MessageReleaser {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageReleaser>;

bool is(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

// Offers every entry of the a{sv} the message is at to read(name), which reads the entry's variant and says
// true, or says false to have it skipped. False when the message does not hold such a dictionary.
template <typename Read> bool readProperties(sd_bus_message* message, Read read)
{
    // enter_container returns 0 when the message is not at such an array and a negative value on
    // error; both give false.
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") <= 0)
        return false;
    int entered = 0;
    // The loop ends at 0 when no entries remain and at a negative value on error; only the former
    // counts as read.
    while ((entered = sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv")) > 0) {
        const char* name = nullptr;
        if (sd_bus_message_read(message, "s", &name) < 0)
            return false;
        // A variant of another type than asked is left unread, so it can still be skipped.
        if (!read(name) && sd_bus_message_skip(message, "v") < 0)
            return false;
        if (sd_bus_message_exit_container(message) < 0)
            return false;
    }
    return entered == 0 && sd_bus_message_exit_container(message) >= 0;
}

std::optional<bool> readBoolean(sd_bus_message* message)
{
    int value = 0;
    // Reads a variant that must hold a boolean; sd-bus stores a 'b' as an int that is nonzero for
    // true.
    if (sd_bus_message_read(message, "v", "b", &value) < 0)
        return std::nullopt;
    return value != 0;
}

} // namespace

LogindSeat::LogindSeat(QObject* parent) : QObject(parent)
{
    m_refreshSoon = new QTimer(this);
    m_refreshSoon->setSingleShot(true);
    // A zero interval fires once control returns to the event loop, so several reports dispatched
    // in one process run lead to a single reading.
    m_refreshSoon->setInterval(0);
    connect(m_refreshSoon, &QTimer::timeout, this, &LogindSeat::refresh);

    // Lambdas without captures convert to the C callbacks that sd-bus takes; the seat comes back
    // as the userdata pointer.
    const auto handlePropertiesChanged = [](sd_bus_message* message, void* seat, sd_bus_error*) {
        static_cast<LogindSeat*>(seat)->takeEarly(message);
        return 0;
    };
    const auto handleOwnerChanged = [](sd_bus_message*, void* seat, sd_bus_error*) {
        static_cast<LogindSeat*>(seat)->m_refreshSoon->start();
        return 0;
    };
    // Any change of any logind object (the seat's active session, a session's Active or LockedHint), and
    // logind coming and going. Without them the seat could change unseen, so no one is served.
    if (sd_bus_open_system(&m_bus) < 0 ||
        sd_bus_set_method_call_timeout(m_bus, callTimeoutMicroseconds) < 0 ||
        sd_bus_match_signal(m_bus, &m_propertiesMatch, service, nullptr, "org.freedesktop.DBus.Properties",
                            "PropertiesChanged", handlePropertiesChanged, this) < 0 ||
        sd_bus_add_match(m_bus, &m_ownerMatch, ownerChangedMatch, handleOwnerChanged, this) < 0) {
        qCCritical(lcLogindSeat, "the system bus cannot be reached: no one is served");
        // sd_bus_slot_unref and sd_bus_flush_close_unref return null, so the fields are cleared
        // and process and read find no bus.
        m_propertiesMatch = sd_bus_slot_unref(m_propertiesMatch);
        m_bus = sd_bus_flush_close_unref(m_bus);
        return;
    }
    m_notifier = new QSocketNotifier(sd_bus_get_fd(m_bus), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LogindSeat::process);
    // A blocking reading during construction, so the first client admitted already meets a known
    // seat.
    m_state = read();
    if (!m_state.isAvailable)
        qCCritical(lcLogindSeat, "logind does not answer on the system bus: no one is served until it does");
    // Reports that came during the reading wait in sd-bus's queue, where the socket no longer shows them.
    QMetaObject::invokeMethod(this, &LogindSeat::process, Qt::QueuedConnection);
}

LogindSeat::~LogindSeat()
{
    delete m_notifier;
    sd_bus_slot_unref(m_propertiesMatch);
    sd_bus_slot_unref(m_ownerMatch);
    sd_bus_flush_close_unref(m_bus);
}

void LogindSeat::takeEarly(sd_bus_message* message)
{
    // Letting go early is always safe; taking the keyboards waits for the reading.
    State state = m_state;
    const char* path = sd_bus_message_get_path(message);
    // A report counts only for seat0's own object, or for the session last read; reports about
    // other sessions are not examined.
    const bool isSeat = path != nullptr && is(path, seatPath);
    const bool isSession =
        path != nullptr && !state.sessionPath.isEmpty() && state.sessionPath == QLatin1StringView(path);
    const char* interface = nullptr;
    // PropertiesChanged starts with the interface name, which is read and passed over before the
    // dictionary.
    if ((isSeat || isSession) && sd_bus_message_read(message, "s", &interface) >= 0) {
        const bool isRead = readProperties(message, [&](const char* name) {
            if (isSeat && is(name, "ActiveSession")) {
                const char* id = nullptr;
                const char* sessionPath = nullptr;
                const bool isPair = sd_bus_message_read(message, "v", "(so)", &id, &sessionPath) >= 0;
                // Any other session path, or a pair that cannot be read, means the seat has
                // changed, so the user is withdrawn at once.
                if (!isPair || state.sessionPath != QLatin1StringView(sessionPath))
                    state.activeUser.reset();
                return isPair;
            }
            if (isSession && is(name, "Active")) {
                const std::optional<bool> active = readBoolean(message);
                // Active false, or unreadable, withdraws the user; true changes nothing until the
                // reading.
                if (active != true)
                    state.activeUser.reset();
                return active.has_value();
            }
            if (isSession && is(name, "LockedHint")) {
                const std::optional<bool> locked = readBoolean(message);
                // LockedHint true, or unreadable, marks the session locked; false leaves it as it
                // was, so unlocking waits for the reading.
                if (locked != false)
                    state.isLocked = true;
                return locked.has_value();
            }
            // Every other property is skipped by readProperties.
            return false;
        });
        // A report that cannot be read lets go until the reading says otherwise.
        if (!isRead)
            state.activeUser.reset();
    }
    // assign emits changed at once, so KeyboardService lets go before logind is asked anything;
    // the timer then schedules the full reading.
    assign(state);
    m_refreshSoon->start();
}

void LogindSeat::refresh()
{
    const State state = read();
    // Logged only when logind goes from available to unavailable.
    if (m_state.isAvailable && !state.isAvailable)
        qCCritical(lcLogindSeat, "logind left the system bus: no one is served until it is back");
    assign(state);
    // Dispatches reports that queued inside sd-bus during read's synchronous calls, which the
    // socket notifier does not signal.
    process();
}

void LogindSeat::assign(const State& state)
{
    // State compares all four fields, so a reading that finds nothing new emits no changed.
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}

void LogindSeat::process()
{
    if (m_bus == nullptr)
        return;
    int result = 0;
    // sd_bus_process returns a positive value while it did work, 0 when nothing is left and a
    // negative value when the connection failed.
    while ((result = sd_bus_process(m_bus, nullptr)) > 0) {
    }
    if (result >= 0)
        return;
    qCCritical(lcLogindSeat, "the system bus closed the connection: no one is served");
    delete m_notifier;
    m_notifier = nullptr;
    m_propertiesMatch = sd_bus_slot_unref(m_propertiesMatch);
    m_ownerMatch = sd_bus_slot_unref(m_ownerMatch);
    m_bus = sd_bus_flush_close_unref(m_bus);
    // The default State is unavailable with no user, so KeyboardService refuses clients and lets
    // the keyboards go.
    assign(State{});
}

LogindSeat::State LogindSeat::read() const
{
    State state;
    if (m_bus == nullptr)
        return state;
    sd_bus_message* reply = nullptr;
    // A synchronous call bounded by the call timeout; if it fails, isAvailable stays false.
    if (sd_bus_get_property(m_bus, service, seatPath, "org.freedesktop.login1.Seat", "ActiveSession", nullptr,
                            &reply, "(so)") < 0)
        return state;
    const Message seat(reply);
    const char* id = nullptr;
    const char* sessionPath = nullptr;
    if (sd_bus_message_read(seat.get(), "(so)", &id, &sessionPath) < 0)
        return state;
    // logind answered, so it counts as available even when the seat has no active session.
    state.isAvailable = true;
    // An empty id or the root path means the seat has no active session, and the state then has no
    // user.
    if (*id == '\0' || is(sessionPath, "/"))
        return state;
    state.sessionPath = QString::fromUtf8(sessionPath);

    reply = nullptr;
    if (sd_bus_call_method(m_bus, service, sessionPath, "org.freedesktop.DBus.Properties", "GetAll", nullptr,
                           &reply, "s", sessionInterface) < 0)
        return state;
    const Message session(reply);
    std::optional<uid_t> user;
    std::optional<bool> active;
    std::optional<bool> remote;
    std::optional<bool> locked;
    const bool isRead = readProperties(session.get(), [&](const char* name) {
        if (is(name, "User")) {
            std::uint32_t uid = 0;
            const char* userPath = nullptr;
            if (sd_bus_message_read(session.get(), "v", "(uo)", &uid, &userPath) < 0)
                return false;
            user = uid_t(uid);
            return true;
        }
        // Routes the three boolean properties to their slots; a slot whose value cannot be read as
        // a boolean stays empty.
        std::optional<bool>* flag = is(name, "Active")       ? &active
                                    : is(name, "Remote")     ? &remote
                                    : is(name, "LockedHint") ? &locked
                                                             : nullptr;
        if (flag == nullptr)
            return false;
        *flag = readBoolean(session.get());
        return flag->has_value();
    });
    // A session that cannot be read whole is served to no one.
    if (!isRead || !user || !active || !remote || !locked)
        return state;
    // A remote session never gets a user here; its lock state is recorded either way.
    if (*active && !*remote)
        state.activeUser = *user;
    state.isLocked = *locked;
    return state;
}
