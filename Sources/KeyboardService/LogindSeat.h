#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

#include <sys/types.h>

class QDBusMessage;
class QDBusServiceWatcher;
class QTimer;

// Who sits at seat0, as logind (or elogind) tells it on the system bus: the user of the active local session
// and whether that session is locked. Read afresh whenever logind reports a change of any of its objects;
// a change that ends or locks the session is taken from the report itself first, so the keyboards are let go
// before the reading.
class LogindSeat : public QObject {
    Q_OBJECT

public:
    explicit LogindSeat(const QDBusConnection& systemBus, QObject* parent = nullptr);

    // False while logind is not on the bus or does not answer.
    bool isAvailable() const { return m_state.isAvailable; }
    // The user of seat0's active session, when that session is local; nullopt otherwise.
    std::optional<uid_t> activeUser() const { return m_state.activeUser; }
    bool isLocked() const { return m_state.isLocked; }

signals:
    void changed();

private slots:
    void handlePropertiesChanged(const QString& interface, const QVariantMap& changedProperties,
                                 const QStringList& invalidated, const QDBusMessage& message);

private:
    struct State {
        bool isAvailable = false;
        std::optional<uid_t> activeUser;
        bool isLocked = false;
        QString sessionPath;

        friend bool operator==(const State&, const State&) = default;
    };

    State read() const;
    void refresh();
    void assign(const State& state);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    // Coalesces the reports logind sends together (the seat's and both sessions') into one reading.
    QTimer* m_refreshSoon = nullptr;
    State m_state;
};
