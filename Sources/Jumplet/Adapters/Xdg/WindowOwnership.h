#pragma once

#include "AppIdentity.h"
#include "WindowTraits.h"

#include <QList>

#include <functional>
#include <optional>

// Which windows are an application's own. Each window belongs to the one installed entry that matches it
// best: its StartupWMClass names the window's class, instance, app_id or GTK application ID; else its
// desktop-file ID (then that ID's last dot-separated part) names the app_id, class or GTK application ID;
// else its program is the window's instance or the program the window's process runs. An entry with a
// StartupWMClass takes only windows that name it or its whole desktop-file ID, so terminal profiles, browser
// web apps and games started through a launcher are told apart from the program they share.
class WindowOwnership {
public:
    // installed: every entry that may claim a window; the application is counted among them if missing.
    WindowOwnership(AppIdentity application, QList<AppIdentity> installed);

    const AppIdentity& application() const { return m_application; }
    bool owns(const WindowTraits& window) const;

private:
    // 0 when the entry does not take the window; the larger, the stronger the match.
    static int strength(const AppIdentity& entry, const WindowTraits& window);

    AppIdentity m_application;
    QList<AppIdentity> m_installed;
};

// What every window switcher is given by the catalogue: which windows are the application's, nothing for an
// identifier no desktop entry has. Called on the main thread.
using IdentifyApp = std::function<std::optional<WindowOwnership>(const QString& bundleIdentifier)>;
