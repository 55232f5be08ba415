/*
 * Forwards each General and Sync lookup to AppCopy::text with a fixed id, "general." or "sync."
 * followed by the function's name, and fills %1 with QString::arg where the function takes an
 * argument. Nothing is cached: each call reads whichever translators are installed at that moment,
 * so these texts change along with the rest of AppCopy.
 */
#include "AppCopy.h"

// The texts of the General page and its sync settings.
namespace AppCopy {

namespace General {

QString hyperKeyTitle()
{
    return text("general.hyperKeyTitle");
}

QString windowsTitle()
{
    return text("general.windowsTitle");
}

QString hyperKeyToggle()
{
    return text("general.hyperKeyToggle");
}

QString hyperKeyDetail()
{
    return text("general.hyperKeyDetail");
}

QString escapeOnTap()
{
    return text("general.escapeOnTap");
}

QString escapeOnTapDetail()
{
    return text("general.escapeOnTapDetail");
}

QString doubleTapCapsLock()
{
    return text("general.doubleTapCapsLock");
}

QString doubleTapCapsLockDetail()
{
    return text("general.doubleTapCapsLockDetail");
}

QString menuKey()
{
    return text("general.menuKey");
}

QString menuKeyDetail()
{
    return text("general.menuKeyDetail");
}

QString cycleAllDesktops()
{
    return text("general.cycleAllDesktops");
}

QString cycleDetail()
{
    return text("general.cycleDetail");
}

// This id and layoutKeyIsMenuKey are separate, so each setting's page can word the clash from its
// own side.
QString menuKeyIsLayoutKey()
{
    return text("general.menuKeyIsLayoutKey");
}

QString layoutKey()
{
    return text("general.layoutKey");
}

QString layoutKeyDetail()
{
    return text("general.layoutKeyDetail");
}

QString layoutKeyIsMenuKey()
{
    return text("general.layoutKeyIsMenuKey");
}

QString startupTitle()
{
    return text("general.startupTitle");
}

QString launchAtLogin()
{
    return text("general.launchAtLogin");
}

QString launchAtLoginDetail()
{
    return text("general.launchAtLoginDetail");
}

QString dataTitle()
{
    return text("general.dataTitle");
}

QString exportShortcuts()
{
    return text("general.exportShortcuts");
}

QString exportShortcutsDetail()
{
    return text("general.exportShortcutsDetail");
}

QString importShortcuts()
{
    return text("general.importShortcuts");
}

QString importShortcutsDetail()
{
    return text("general.importShortcutsDetail");
}

QString importReplaceTitle()
{
    return text("general.importReplaceTitle");
}

QString importReplaceMessage()
{
    return text("general.importReplaceMessage");
}

QString importReplaceAll()
{
    return text("general.importReplaceAll");
}

QString importKeepOthers()
{
    return text("general.importKeepOthers");
}

// The import errors carry no placeholder; the caller shows the text as it is.
QString importTooLarge()
{
    return text("general.importTooLarge");
}

QString importUnreadable()
{
    return text("general.importUnreadable");
}

QString exportFailed(const QString& reason)
{
    // The reason is inserted untranslated, as the failing operation described it.
    return text("general.exportFailed").arg(reason);
}

QString shortcutsFileName()
{
    // A translated text, so the suggested file name follows the interface language.
    return text("general.shortcutsFileName");
}

QString capsLockRemappedBySystem()
{
    return text("general.capsLockRemappedBySystem");
}

QString capsLockRemappedSteps()
{
    return text("general.capsLockRemappedSteps");
}

QString capsLockOptionInSettings(const QString& options)
{
    // options is inserted verbatim into %1; the command variant below does the same with its own
    // wording.
    return text("general.capsLockOptionInSettings").arg(options);
}

QString capsLockOptionByCommand(const QString& options)
{
    return text("general.capsLockOptionByCommand").arg(options);
}

QString raycastHyperKey()
{
    return text("general.raycastHyperKey");
}

QString cantFindIt()
{
    return text("general.cantFindIt");
}

QString openKeyboardSettings()
{
    return text("general.openKeyboardSettings");
}

QString accessibility()
{
    return text("general.accessibility");
}

QString permissionGranted()
{
    return text("general.permissionGranted");
}

QString openSystemSettings()
{
    return text("general.openSystemSettings");
}

QString permissionsDetail()
{
    return text("general.permissionsDetail");
}

QString menuKeyBound(const QString& appName)
{
    // The app name fills %1. The two shadowed texts below follow the same pattern for the two
    // keys.
    return text("general.menuKeyBound").arg(appName);
}

QString menuKeyShadowed(const QString& appName)
{
    return text("general.menuKeyShadowed").arg(appName);
}

QString layoutKeyShadowed(const QString& appName)
{
    return text("general.layoutKeyShadowed").arg(appName);
}

QString loginItemFailed(const QString& reason)
{
    // The reason goes into %1 as given, for example an error description returned when writing or
    // removing the login entry fails.
    return text("general.loginItemFailed").arg(reason);
}

} // namespace General

namespace Sync {

QString title()
{
    return text("sync.title");
}

QString detail()
{
    return text("sync.detail");
}

QString off()
{
    return text("sync.off");
}

QString iCloud()
{
    return text("sync.iCloud");
}

QString custom()
{
    return text("sync.custom");
}

QString locationFolder()
{
    return text("sync.locationFolder");
}

QString changeFolder()
{
    return text("sync.changeFolder");
}

QString choosePrompt()
{
    return text("sync.choosePrompt");
}

QString unavailable()
{
    return text("sync.unavailable");
}

QString layoutNote()
{
    return text("sync.layoutNote");
}

QString sharedFolderNote()
{
    return text("sync.sharedFolderNote");
}

QString confirmTitle()
{
    return text("sync.confirmTitle");
}

QString confirmMessage()
{
    // A plain text with no placeholders. Any folder shown alongside it comes from the view.
    return text("sync.confirmMessage");
}

QString adopt()
{
    return text("sync.adopt");
}

QString replace()
{
    return text("sync.replace");
}

QString copying()
{
    return text("sync.copying");
}

QString failed(const QString& reason)
{
    // The reason is inserted into %1 untranslated, in the same way as exportFailed.
    return text("sync.failed").arg(reason);
}

} // namespace Sync

} // namespace AppCopy
