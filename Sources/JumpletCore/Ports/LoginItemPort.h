#pragma once

#include <QString>

#include <optional>

// Starting the application at login. The state lives in the system only and is read anew each time, so
// neither operation changes the object itself.
class LoginItemPort {
public:
    virtual ~LoginItemPort() = default;

    virtual bool isEnabled() const = 0;
    // Turns it on or off; the system's description of the failure, if any. No retry.
    virtual std::optional<QString> set(bool enabled) const = 0;
};
