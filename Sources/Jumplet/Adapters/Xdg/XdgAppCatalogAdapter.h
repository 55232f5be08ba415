#pragma once

#include "AppIdentity.h"
#include "WindowOwnership.h"
#include "XdgEnvironment.h"

#include "Ports/InstalledAppsPort.h"

#include <QHash>
#include <QIcon>

// The installed applications of a freedesktop session: the desktop entries of the XDG data folders that
// menus would list. The bundle identifier is the desktop-file ID without ".desktop".
class XdgAppCatalogAdapter : public InstalledAppsPort {
public:
    explicit XdgAppCatalogAdapter(XdgEnvironment environment = XdgEnvironment());

    QList<AppInfo> installedApplications() override;
    // Also an entry that menus leave out (NoDisplay, another desktop's, TryExec missing), as a binding may
    // name one.
    std::optional<AppInfo> appInfoForBundleIdentifier(const QString& bundleIdentifier) override;
    void refresh() override;

    // Read from the entry each time, so it is callable from any thread.
    std::optional<AppIdentity> identity(const QString& bundleIdentifier) const;
    // Which windows are the application's, weighed against every listed entry as the last scan found them;
    // scans first if none has run. Main thread only.
    std::optional<WindowOwnership> windowOwnership(const QString& bundleIdentifier);
    // The entry's Icon from the icon theme or its file; the theme's generic application icon, or a drawn one,
    // when there is none. Needs a QGuiApplication.
    QIcon icon(const QString& bundleIdentifier) const;

private:
    void scanFolder(const QString& folder, QSet<QString>& seenIds, QList<AppInfo>& found);

    XdgEnvironment m_environment;
    QHash<QString, AppInfo> m_appsByBundleIdentifier;
    QList<AppInfo> m_sortedApps;
    QList<AppIdentity> m_identities;
    bool m_hasScanned = false;
};
