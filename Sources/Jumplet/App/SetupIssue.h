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
        trayUnavailable, // the session shows no tray item, so the window opens at each start instead
        windowsNotRaised // the desktop lets no program raise another's windows: jumps launch the application
    };

    Kind kind = Kind::hyperKeyOff;
    QString appName; // only for menuKeyShadowed

    static SetupIssue menuKeyShadowed(const QString& appName) { return {Kind::menuKeyShadowed, appName}; }
    static SetupIssue hyperKeyOff() { return {Kind::hyperKeyOff, {}}; }
    static SetupIssue accessibilityMissing() { return {Kind::accessibilityMissing, {}}; }
    static SetupIssue capsLockRemappedBySystem() { return {Kind::capsLockRemappedBySystem, {}}; }
    static SetupIssue nextWindowShortcutOff() { return {Kind::nextWindowShortcutOff, {}}; }
    static SetupIssue secureInputBlocked() { return {Kind::secureInputBlocked, {}}; }
    static SetupIssue trayUnavailable() { return {Kind::trayUnavailable, {}}; }
    static SetupIssue windowsNotRaised() { return {Kind::windowsNotRaised, {}}; }

    friend bool operator==(const SetupIssue&, const SetupIssue&) = default;
};

inline size_t qHash(const SetupIssue& issue, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(issue.kind), issue.appName);
}
