#pragma once

#include <QString>

// What tells an installed application's windows apart from the others', taken from its desktop entry.
struct AppIdentity {
    // The desktop-file ID without ".desktop", which stands for the bundle identifier on Linux.
    QString desktopId;
    // StartupWMClass, empty when the entry has none.
    QString startupWmClass;
    // The file name of the program that Exec (or TryExec) starts, empty when there is none.
    QString executable;
};
