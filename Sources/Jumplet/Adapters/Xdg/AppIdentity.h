#pragma once

#include "Model/ActivationOutcome.h"

#include <QString>

#include <functional>

// What tells an installed application's windows apart from the others', taken from its desktop entry.
struct AppIdentity {
    // The desktop-file ID without ".desktop", which stands for the bundle identifier on Linux.
    QString desktopId;
    // StartupWMClass, empty when the entry has none.
    QString startupWmClass;
    // The file name of the program that Exec (or TryExec) starts, empty when there is none.
    QString executable;
};

// Starts the application when it has no window; called on the main thread, answers launched or failed.
using LaunchApp = std::function<ActivationOutcome(const QString& bundleIdentifier)>;
