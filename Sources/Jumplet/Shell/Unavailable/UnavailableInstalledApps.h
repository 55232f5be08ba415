#pragma once

#include "Ports/InstalledAppsPort.h"

// The installed-applications list where this build cannot read the desktop's (the desktop-entry catalogue is
// not built yet): empty, so the binding editor offers nothing rather than guesses.
class UnavailableInstalledApps : public InstalledAppsPort {
public:
    QList<AppInfo> installedApplications() override { return {}; }
    std::optional<AppInfo> appInfoForBundleIdentifier(const QString&) override { return std::nullopt; }
    void refresh() override {}
};
