#pragma once

#include "SetupIssue.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

// The interface texts, looked up by key in the translations compiled into the binary. A key the table lacks
// shows as the key itself. Texts are looked up at each call rather than cached, so a table installed late
// still takes effect. Integers are written in the user's locale (QLocale()).
//
// Texts that a view concatenates (a header line, the footer's statistics) carry their own spaces: join the
// pieces as they are and add nothing between them.
namespace AppCopy {

// Loads the English table into the application. The composition root calls it once, after the application
// object exists and before it asks the table for the texts it hands to the model.
void install();

QString text(const char* key);

namespace App {
QString tagline();
// Addresses, not localized.
QUrl websiteURL();
QUrl supportURL();
QUrl licenseURL();
QUrl acknowledgementsURL();
} // namespace App

namespace Menu {
QString checkForUpdates();
QString hideOthers();
QString showAll();
QString edit();
QString undo();
QString redo();
QString cut();
QString copy();
QString paste();
QString selectAll();
QString window();
QString minimize();
QString close();
QString about(const QString& appName);
QString hide(const QString& appName);
QString quit(const QString& appName);
} // namespace Menu

namespace MenuBar {
QString tooltip();
QString secureInputTooltip();
QString showApp();
QString showCheatSheet();
QString openSettings();
QString about();
QString hyperShortcut(const QString& keyLabel);
} // namespace MenuBar

namespace Dashboard {
QString whatsNew();
QString fix();
QString open(const QString& appName);
QString issueTitle(const SetupIssue& issue);
QString issueDetail(const SetupIssue& issue);
} // namespace Dashboard

namespace Preferences {
QString open();
QString keyBindings();
QString general();
} // namespace Preferences

namespace KeyboardImage {
// "export" is a C++ keyword.
QString exportImage();
QString fileName();
QString layout();
} // namespace KeyboardImage

namespace Onboarding {
QString title();
QString skip();
QString finish();
QString search();
QString detail(int limit);
QString selectedCount(int selected, int limit);
} // namespace Onboarding

namespace Shortcuts {
QString title();
QString holdPrefix();
QString capsLock();
QString holdSuffix();
// Before the cheat sheet's keys, which follow it on the same line.
QString cheatSheetLead();
QString typeToFind();
QString howItWorks();
QString doubleTap();
QString otherDesktop();
QString repeatThisDesktop();
QString repeatAllDesktops();
QString numberRow();
QString numberRowHelp();
QString symbolRow();
QString symbolRowHelp();
QString add();
QString assign();
QString menuKey();
QString layoutKey();
QString changeInGeneral();
QString savedPrefix();
QString savedSuffix();
QString cheatSheetKey(const QString& keyLabel);
QString remove(const QString& appName);
QString change(const QString& keyLabel);
QString unassigned(const QString& keyLabel);
QString accessibilityLabel(const QString& keyLabel, const QString& appName);
QString jumpCount(int count);
} // namespace Shortcuts

namespace BindingEditor {
QString title();
QString chooseApp();
QString stepKey();
QString stepApp();
QString pressAKey();
QString recording();
QString change();
QString clear();
QString none();
QString suggested();
QString searchApps();
QString reservedKey();
QString menuKeyTaken();
QString layoutKeyTaken();
QString titleForKey(const QString& keyLabel);
QString alreadyBound(const QString& appName);
} // namespace BindingEditor

// The dialog that settles a key changed on two computers at once.
namespace BindingConflict {
QString title(const QString& keyLabel);
QString detail();
QString madeOn(const QDateTime& date);
QString inUse();
QString keep();
QString later();
} // namespace BindingConflict

namespace General {
QString hyperKeyTitle();
QString windowsTitle();
QString hyperKeyToggle();
QString hyperKeyDetail();
QString escapeOnTap();
QString escapeOnTapDetail();
QString doubleTapCapsLock();
QString doubleTapCapsLockDetail();
QString menuKey();
QString menuKeyDetail();
QString cycleAllDesktops();
QString cycleDetail();
QString menuKeyIsLayoutKey();
QString layoutKey();
QString layoutKeyDetail();
QString layoutKeyIsMenuKey();
QString startupTitle();
QString launchAtLogin();
QString launchAtLoginDetail();
QString dataTitle();
QString exportShortcuts();
QString exportShortcutsDetail();
QString importShortcuts();
QString importShortcutsDetail();
QString importReplaceTitle();
QString importReplaceMessage();
QString importReplaceAll();
QString importKeepOthers();
QString importTooLarge();
QString importUnreadable();
QString exportFailed(const QString& reason);
QString shortcutsFileName();
QString capsLockRemappedBySystem();
QString capsLockRemappedSteps();
QString capsLockOptionInSettings(const QString& options);
QString capsLockOptionByCommand(const QString& options);
QString raycastHyperKey();
QString cantFindIt();
QString openKeyboardSettings();
QString accessibility();
QString permissionGranted();
QString openSystemSettings();
QString permissionsDetail();
QString menuKeyBound(const QString& appName);
QString menuKeyShadowed(const QString& appName);
QString layoutKeyShadowed(const QString& appName);
QString loginItemFailed(const QString& reason);
} // namespace General

namespace About {
QString checkForUpdates();
QString license();
QString acknowledgements();
QString version(const QString& shortVersion, const QString& build);
} // namespace About

namespace Profiles {
QString defaultName();
QString newProfile();
QString selectorAccessibilityLabel();
QString renameTitle();
QString namePlaceholder();
QString save();
QString deleteProfile();
QString deleteSharedTitle(const QString& profileName);
QString deleteSharedMessage();
QString copyName(const QString& profileName);
QString editAccessibilityLabel(const QString& profileName);
} // namespace Profiles

namespace Common {
QString cancel();
QString done();
QString select();
QString noMatchingApps(const QString& search);
} // namespace Common

namespace Sync {
QString title();
QString detail();
QString off();
QString iCloud();
QString custom();
QString locationFolder();
QString changeFolder();
QString choosePrompt();
QString unavailable();
QString layoutNote();
QString sharedFolderNote();
QString confirmTitle();
QString confirmMessage();
QString adopt();
QString replace();
QString copying();
QString failed(const QString& reason);
} // namespace Sync

} // namespace AppCopy
