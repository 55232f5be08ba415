#pragma once

#include <QHashFunctions>
#include <QString>

// One reason why the hyper key does not work as the user expects.
struct SetupIssue {
    enum class Kind {
        menuKeyShadowed, // appName: the application whose binding takes the menu key
        hyperKeyOff,
        accessibilityMissing,
        capsLockRemappedBySystem,
        nextWindowShortcutOff,
        secureInputBlocked,
        trayUnavailable,  // the session shows no tray item, so the window opens at each start instead
        windowsNotRaised, // the desktop lets no program raise another's windows: jumps launch the application
        changesNotSaved,  // folder: where the last write failed (a full disk, a read-only folder)
        syncFolderMissing // folder: the synchronised folder, gone, so the bindings come from this machine
    };

    Kind kind = Kind::hyperKeyOff;
    QString appName; // only for menuKeyShadowed
    QString folder;  // only for changesNotSaved and syncFolderMissing

    static SetupIssue menuKeyShadowed(const QString& appName) { return {Kind::menuKeyShadowed, appName, {}}; }
    static SetupIssue hyperKeyOff() { return {Kind::hyperKeyOff, {}, {}}; }
    static SetupIssue accessibilityMissing() { return {Kind::accessibilityMissing, {}, {}}; }
    static SetupIssue capsLockRemappedBySystem() { return {Kind::capsLockRemappedBySystem, {}, {}}; }
    static SetupIssue nextWindowShortcutOff() { return {Kind::nextWindowShortcutOff, {}, {}}; }
    static SetupIssue secureInputBlocked() { return {Kind::secureInputBlocked, {}, {}}; }
    static SetupIssue trayUnavailable() { return {Kind::trayUnavailable, {}, {}}; }
    static SetupIssue windowsNotRaised() { return {Kind::windowsNotRaised, {}, {}}; }
    static SetupIssue changesNotSaved(const QString& folder) { return {Kind::changesNotSaved, {}, folder}; }
    static SetupIssue syncFolderMissing(const QString& folder)
    {
        return {Kind::syncFolderMissing, {}, folder};
    }

    friend bool operator==(const SetupIssue&, const SetupIssue&) = default;
};

inline size_t qHash(const SetupIssue& issue, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(issue.kind), issue.appName, issue.folder);
}
