#pragma once

#include "Model/PhysicalKeyCode.h"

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
        windowSwitchingAfterLogin, // what switches windows is installed and starts at the next login
        windowSwitchingOff,        // what switches windows is installed but switched off
        changesNotSaved,           // folder: where the last write failed (a full disk, a read-only folder)
        syncFolderMissing, // folder: the synchronised folder, gone, so the bindings come from this machine
        bindingConflict    // keyCode, keyLabel: two computers changed the key's binding at once
    };

    Kind kind = Kind::hyperKeyOff;
    QString appName;             // only for menuKeyShadowed
    QString folder;              // only for changesNotSaved and syncFolderMissing
    PhysicalKeyCode keyCode = 0; // only for bindingConflict
    QString keyLabel;            // only for bindingConflict

    static SetupIssue menuKeyShadowed(const QString& appName)
    {
        SetupIssue issue = of(Kind::menuKeyShadowed);
        issue.appName = appName;
        return issue;
    }
    static SetupIssue hyperKeyOff() { return of(Kind::hyperKeyOff); }
    static SetupIssue accessibilityMissing() { return of(Kind::accessibilityMissing); }
    static SetupIssue capsLockRemappedBySystem() { return of(Kind::capsLockRemappedBySystem); }
    static SetupIssue nextWindowShortcutOff() { return of(Kind::nextWindowShortcutOff); }
    static SetupIssue secureInputBlocked() { return of(Kind::secureInputBlocked); }
    static SetupIssue trayUnavailable() { return of(Kind::trayUnavailable); }
    static SetupIssue windowsNotRaised() { return of(Kind::windowsNotRaised); }
    static SetupIssue windowSwitchingAfterLogin() { return of(Kind::windowSwitchingAfterLogin); }
    static SetupIssue windowSwitchingOff() { return of(Kind::windowSwitchingOff); }
    static SetupIssue changesNotSaved(const QString& folder)
    {
        return inFolder(Kind::changesNotSaved, folder);
    }
    static SetupIssue syncFolderMissing(const QString& folder)
    {
        return inFolder(Kind::syncFolderMissing, folder);
    }
    static SetupIssue bindingConflict(PhysicalKeyCode keyCode, const QString& keyLabel)
    {
        SetupIssue issue = of(Kind::bindingConflict);
        issue.keyCode = keyCode;
        issue.keyLabel = keyLabel;
        return issue;
    }

    friend bool operator==(const SetupIssue&, const SetupIssue&) = default;

private:
    static SetupIssue of(Kind kind)
    {
        SetupIssue issue;
        issue.kind = kind;
        return issue;
    }
    static SetupIssue inFolder(Kind kind, const QString& folder)
    {
        SetupIssue issue = of(kind);
        issue.folder = folder;
        return issue;
    }
};

inline size_t qHash(const SetupIssue& issue, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(issue.kind), issue.appName, issue.folder, issue.keyCode,
                      issue.keyLabel);
}
