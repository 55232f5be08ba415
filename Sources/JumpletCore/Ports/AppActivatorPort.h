#pragma once

#include "Model/ActivationOutcome.h"

#include <QFuture>
#include <QString>

#include <functional>

// Jumps to an application: launch it, bring it forward, or bring its next window forward.
class AppActivatorPort {
public:
    // Whether jumps bring windows forward now, and if not, what would let them.
    enum class WindowRaising {
        available,
        // The desktop lets no program raise another's windows, so a jump can only launch.
        unsupported,
        // What raises them is installed, and the desktop takes it up at the user's next login.
        needsNewLogin,
        // What raises them is installed but switched off; switchOnWindowRaising() switches it on.
        switchedOff,
    };

    virtual ~AppActivatorPort() = default;

    // Called on the main thread; the future completes there. allDesktops selects the scripted cycle.
    virtual QFuture<ActivationOutcome> activateOrCycle(const QString& bundleIdentifier, bool allDesktops) = 0;
    virtual WindowRaising windowRaising() const { return WindowRaising::available; }
    virtual void switchOnWindowRaising() {}
    // changed is called on the main thread each time windowRaising() changes.
    virtual void watchWindowRaising(std::function<void()> changed) { Q_UNUSED(changed); }
};
