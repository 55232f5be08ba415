#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The keyboards present now, and those plugged in or removed later: udev on a real system.
class KeyboardMonitor {
public:
    struct Change {
        enum class Kind { added, removed };
        Kind kind;
        QString devicePath;
    };

    virtual ~KeyboardMonitor() = default;

    // The event devices the system marks as keyboards.
    virtual QStringList keyboards() = 0;
    // Becomes readable when a change is waiting; -1 when changes cannot be watched.
    virtual int descriptor() const = 0;
    virtual std::optional<Change> readChange() = 0;
};
