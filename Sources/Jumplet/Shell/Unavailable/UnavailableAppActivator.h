#pragma once

#include "Ports/AppActivatorPort.h"

// Application switching where this build has none for the desktop: every jump fails with a reason that
// says so.
class UnavailableAppActivator : public AppActivatorPort {
public:
    static QString reason();

    QFuture<ActivationOutcome> activateOrCycle(const QString& bundleIdentifier, bool allDesktops) override;
};
