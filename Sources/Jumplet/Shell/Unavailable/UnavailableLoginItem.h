#pragma once

#include "Ports/LoginItemPort.h"

// Starting at login where this build has no way to do it on the desktop: always off, and turning it on says
// why it cannot be.
class UnavailableLoginItem : public LoginItemPort {
public:
    bool isEnabled() const override { return false; }
    std::optional<QString> set(bool enabled) const override
    {
        if (!enabled)
            return std::nullopt;
        return QStringLiteral("starting at login is not available on this desktop");
    }
};
