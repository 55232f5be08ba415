#pragma once

#include "Model/ActivationOutcome.h"

#include <QString>

#include <functional>
#include <optional>

// What tells an installed application's windows apart from the others', taken from its desktop entry.
struct AppIdentity {
    // The desktop-file ID without ".desktop", which stands for the bundle identifier on Linux.
    QString desktopId;
    // StartupWMClass, empty when the entry has none.
    QString startupWmClass;
    // The file name of the program that Exec (or TryExec) starts, empty when there is none.
    QString executable;
};

// What every window switcher is given by the catalogue: the identity of an application's windows, nothing
// for an identifier no desktop entry has.
using IdentifyApp = std::function<std::optional<AppIdentity>(const QString& bundleIdentifier)>;
// Starts the application when it has no window; called on the main thread, answers launched or failed.
using LaunchApp = std::function<ActivationOutcome(const QString& bundleIdentifier)>;
