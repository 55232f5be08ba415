#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;
struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

// Who sits at seat0, as logind (or elogind) tells it on the system bus: the user of the active local session
// and whether that session is locked. Read afresh whenever logind reports a change of any of its objects;
// a change that ends or locks the session is taken from the report itself first, so the keyboards are let go
// before the reading. Speaks D-Bus through sd-bus, which Qt Core already loads, rather than Qt D-Bus and
// libdbus: the service stays a megabyte smaller.
class LogindSeat : public QObject {
    Q_OBJECT

public:
    // The system bus of DBUS_SYSTEM_BUS_ADDRESS, or the standard one.
    explicit LogindSeat(QObject* parent = nullptr);
    ~LogindSeat() override;

    // False while logind is not on the bus or does not answer.
    bool isAvailable() const { return m_state.isAvailable; }
    // The user of seat0's active session, when that session is local; nullopt otherwise.
    std::optional<uid_t> activeUser() const { return m_state.activeUser; }
    bool isLocked() const { return m_state.isLocked; }

signals:
    void changed();

private:
    struct State {
        bool isAvailable = false;
        std::optional<uid_t> activeUser;
        bool isLocked = false;
        QString sessionPath;

        friend bool operator==(const State&, const State&) = default;
    };

    void takeEarly(sd_bus_message* message);
    State read() const;
    void refresh();
    void assign(const State& state);
    // Dispatches what the bus has sent; without a bus, serves no one.
    void process();

    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_propertiesMatch = nullptr;
    sd_bus_slot* m_ownerMatch = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    // Coalesces the reports logind sends together (the seat's and both sessions') into one reading.
    QTimer* m_refreshSoon = nullptr;
    State m_state;
};
