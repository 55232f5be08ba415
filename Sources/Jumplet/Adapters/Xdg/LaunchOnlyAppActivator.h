#pragma once

#include "XdgLauncher.h"

#include "Ports/AppActivatorPort.h"

// Jumps where no protocol lets one program raise another's window (GNOME on Wayland): the entry is launched
// every time, which brings most single-instance applications forward. Cycling windows is not possible there.
class LaunchOnlyAppActivator : public AppActivatorPort {
public:
    explicit LaunchOnlyAppActivator(XdgLauncher launcher = XdgLauncher());

    // The launch runs off the main thread, as a D-Bus activation may wait for the service to start.
    QFuture<ActivationOutcome> activateOrCycle(const QString& bundleIdentifier, bool allDesktops) override;
    WindowRaising windowRaising() const override { return WindowRaising::unsupported; }

private:
    XdgLauncher m_launcher;
};
