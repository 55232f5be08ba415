#pragma once

#include "XdgEnvironment.h"

#include "Model/ActivationOutcome.h"

#include <QDBusError>

#include <optional>

class XdgApplication;

// Starts an installed application from its desktop entry: over D-Bus when the entry is D-Bus activatable,
// else its Exec line as a program with arguments, never through a shell. The child keeps only the standard
// input, output and error of ours.
class XdgLauncher {
public:
    // How long a D-Bus activation may take, starting the service included, before it counts as failed.
    static constexpr int activationTimeoutMs = 3000;

    explicit XdgLauncher(XdgEnvironment environment = XdgEnvironment());

    // Reads the entry anew each time and keeps no state, so it may run on any thread. Blocks for at most
    // activationTimeoutMs.
    ActivationOutcome launch(const QString& bundleIdentifier) const;

private:
    // The error when the activation did not happen.
    std::optional<QDBusError> activateOverDBus(const XdgApplication& application) const;
    ActivationOutcome startProgram(const XdgApplication& application) const;

    XdgEnvironment m_environment;
};
