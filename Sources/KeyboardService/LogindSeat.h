#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

#include <sys/types.h>

class QDBusServiceWatcher;

// Who sits at seat0, as logind (or elogind) tells it on the system bus: the user of the active local session
// and whether that session is locked. Read afresh whenever logind reports a change of any of its objects.
class LogindSeat : public QObject {
    Q_OBJECT

public:
    explicit LogindSeat(const QDBusConnection& systemBus, QObject* parent = nullptr);

    // False while logind is not on the bus or does not answer.
    bool isAvailable() const { return m_isAvailable; }
    // The user of seat0's active session, when that session is local; nullopt otherwise.
    std::optional<uid_t> activeUser() const { return m_activeUser; }
    bool isLocked() const { return m_isLocked; }

signals:
    void changed();

private slots:
    void refresh();

private:
    struct State {
        bool isAvailable = false;
        std::optional<uid_t> activeUser;
        bool isLocked = false;

        friend bool operator==(const State&, const State&) = default;
    };

    State read() const;

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_isAvailable = false;
    std::optional<uid_t> m_activeUser;
    bool m_isLocked = false;
};
