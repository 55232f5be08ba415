/*
 * Defines the text lookups declared in AppCopy.h. Each function passes a fixed id to qtTrId and,
 * where the text takes values, fills them in with QString::arg. install adds the compiled English
 * table to the application's translators, and every lookup depends on that table being installed.
 * The App addresses are built in code. Setup issues choose a title key and a detail key by kind,
 * then fill in only the fields that kind uses.
 */
#include "AppCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTranslator>

#include <utility>

using namespace Qt::StringLiterals;

namespace AppCopy {

void install()
{
    // QPointer turns null when the translator is destroyed along with the application object, so
    // install works again for a new application. While the translator lives, a second call returns
    // here without adding a duplicate.
    static QPointer<QTranslator> translator;
    if (translator)
        return;
    // Parented to the application so it is freed with it. If loading fails, the translator is kept
    // but not installed, and later calls return early without trying again.
    translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(u":/i18n/jumplet_en.qm"_s))
        QCoreApplication::installTranslator(translator);
}

QString text(const char* key)
{
    // qtTrId looks the id up across every installed translator, with no context, so an id must be
    // unique over the whole table.
    return qtTrId(key);
}

namespace App {

QString tagline()
{
    return text("app.tagline");
}

QUrl websiteURL()
{
    return QUrl(u"https://jumplet.app/jumplet/"_s);
}

QUrl supportURL()
{
    return QUrl(u"mailto:support@jumplet.app"_s);
}

QUrl licenseURL()
{
    return QUrl(u"https://www.gnu.org/licenses/gpl-3.0.html"_s);
}

QUrl acknowledgementsURL()
{
    // Derived from the website address so both always share the same host and path. setFragment
    // replaces any fragment already there.
    QUrl url = websiteURL();
    url.setFragment(u"acknowledgements"_s);
    return url;
}

} // namespace App

namespace Menu {

QString checkForUpdates()
{
    return text("menu.checkForUpdates");
}

QString hideOthers()
{
    return text("menu.hideOthers");
}

QString showAll()
{
    return text("menu.showAll");
}

QString edit()
{
    return text("menu.edit");
}

QString undo()
{
    return text("menu.undo");
}

QString redo()
{
    return text("menu.redo");
}

QString cut()
{
    return text("menu.cut");
}

QString copy()
{
    return text("menu.copy");
}

QString paste()
{
    return text("menu.paste");
}

QString selectAll()
{
    return text("menu.selectAll");
}

QString window()
{
    return text("menu.window");
}

QString minimize()
{
    return text("menu.minimize");
}

QString close()
{
    return text("menu.close");
}

QString about(const QString& appName)
{
    // The name goes into the text's %1. If a translation lacks %1, QString::arg leaves the text
    // unchanged and logs a warning.
    return text("menu.about").arg(appName);
}

QString hide(const QString& appName)
{
    return text("menu.hide").arg(appName);
}

QString quit(const QString& appName)
{
    return text("menu.quit").arg(appName);
}

} // namespace Menu

namespace MenuBar {

QString tooltip()
{
    return text("menuBar.tooltip");
}

QString secureInputTooltip()
{
    return text("menuBar.secureInputTooltip");
}

QString showApp()
{
    return text("menuBar.showApp");
}

QString showCheatSheet()
{
    return text("menuBar.showCheatSheet");
}

QString openSettings()
{
    return text("menuBar.openSettings");
}

QString about()
{
    return text("menuBar.about");
}

// keyLabel is inserted as given, already formatted by the caller.
QString hyperShortcut(const QString& keyLabel)
{
    return text("menuBar.hyperShortcut").arg(keyLabel);
}

} // namespace MenuBar

namespace Dashboard {

QString whatsNew()
{
    return text("dashboard.whatsNew");
}

QString fix()
{
    return text("dashboard.fix");
}

QString open(const QString& appName)
{
    return text("dashboard.open").arg(appName);
}

namespace {

// Title and detail keys of each issue.
std::pair<const char*, const char*> issueKeys(SetupIssue::Kind kind)
{
    // The switch has no default, so a Kind added without a case here draws a compiler warning.
    // Each case pairs a title id with its ".detail" id.
    switch (kind) {
    case SetupIssue::Kind::menuKeyShadowed:
        return {"dashboard.issue.menuKey", "dashboard.issue.menuKey.detail"};
    case SetupIssue::Kind::hyperKeyOff:
        return {"dashboard.issue.hyperKeyOff", "dashboard.issue.hyperKeyOff.detail"};
    case SetupIssue::Kind::accessibilityMissing:
        return {"dashboard.issue.accessibility", "dashboard.issue.accessibility.detail"};
    case SetupIssue::Kind::capsLockRemappedBySystem:
        return {"dashboard.issue.capsLock", "dashboard.issue.capsLock.detail"};
    case SetupIssue::Kind::nextWindowShortcutOff:
        return {"dashboard.issue.nextWindow", "dashboard.issue.nextWindow.detail"};
    case SetupIssue::Kind::secureInputBlocked:
        return {"dashboard.issue.secureInput", "dashboard.issue.secureInput.detail"};
    case SetupIssue::Kind::trayUnavailable:
        return {"dashboard.issue.tray", "dashboard.issue.tray.detail"};
    case SetupIssue::Kind::windowsNotRaised:
        return {"dashboard.issue.launchOnly", "dashboard.issue.launchOnly.detail"};
    case SetupIssue::Kind::windowSwitchingAfterLogin:
        return {"dashboard.issue.switchingAfterLogin", "dashboard.issue.switchingAfterLogin.detail"};
    case SetupIssue::Kind::windowSwitchingOff:
        return {"dashboard.issue.switchingOff", "dashboard.issue.switchingOff.detail"};
    case SetupIssue::Kind::changesNotSaved:
        return {"dashboard.issue.notSaved", "dashboard.issue.notSaved.detail"};
    case SetupIssue::Kind::syncFolderMissing:
        return {"dashboard.issue.syncFolder", "dashboard.issue.syncFolder.detail"};
    case SetupIssue::Kind::bindingConflict:
        return {"dashboard.issue.conflict", "dashboard.issue.conflict.detail"};
    }
    // Reached only when kind holds a value outside the enumeration. The return that follows is for
    // compilers that do not treat Q_UNREACHABLE as ending the function.
    Q_UNREACHABLE();
    return {};
}

} // namespace

QString issueTitle(const SetupIssue& issue)
{
    const QString title = text(issueKeys(issue.kind).first);
    // Only a binding conflict puts the key label into its title. For every other kind, keyLabel is
    // ignored.
    return issue.kind == SetupIssue::Kind::bindingConflict ? title.arg(issue.keyLabel) : title;
}

QString issueDetail(const SetupIssue& issue)
{
    const QString detail = text(issueKeys(issue.kind).second);
    // Which field fills %1 depends on the kind. A menu key clash uses the app name, the two folder
    // issues use the folder, and the remaining kinds use nothing.
    switch (issue.kind) {
    case SetupIssue::Kind::menuKeyShadowed:
        return detail.arg(issue.appName);
    case SetupIssue::Kind::changesNotSaved:
    case SetupIssue::Kind::syncFolderMissing:
        // toNativeSeparators turns '/' into '\' on Windows and leaves the path unchanged
        // elsewhere.
        return detail.arg(QDir::toNativeSeparators(issue.folder));
    default:
        return detail;
    }
}

} // namespace Dashboard

namespace Preferences {

QString open()
{
    return text("preferences.open");
}

QString keyBindings()
{
    return text("preferences.keyBindings");
}

QString general()
{
    return text("preferences.general");
}

} // namespace Preferences

namespace KeyboardImage {

QString exportImage()
{
    return text("keyboardImage.export");
}

QString fileName()
{
    return text("keyboardImage.fileName");
}

QString layout()
{
    return text("keyboardImage.layout");
}

} // namespace KeyboardImage

namespace About {

QString checkForUpdates()
{
    return text("about.checkForUpdates");
}

QString license()
{
    return text("about.license");
}

QString acknowledgements()
{
    return text("about.acknowledgements");
}

// A single arg call fills %1 with shortVersion and %2 with build in one pass. A version that
// itself contains "%2" is therefore not substituted a second time.
QString version(const QString& shortVersion, const QString& build)
{
    return text("about.version").arg(shortVersion, build);
}

} // namespace About

namespace Profiles {

QString defaultName()
{
    return text("profiles.defaultName");
}

QString newProfile()
{
    return text("profiles.new");
}

QString selectorAccessibilityLabel()
{
    return text("profiles.selectorAccessibilityLabel");
}

QString renameTitle()
{
    return text("profiles.rename.title");
}

QString namePlaceholder()
{
    return text("profiles.rename.namePlaceholder");
}

QString save()
{
    return text("profiles.rename.save");
}

QString deleteProfile()
{
    return text("profiles.rename.delete");
}

QString deleteSharedTitle(const QString& profileName)
{
    return text("profiles.delete.sharedTitle").arg(profileName);
}

QString deleteSharedMessage()
{
    return text("profiles.delete.sharedMessage");
}

QString copyName(const QString& profileName)
{
    // The copy's default name wraps the original name in the translated pattern. It does not check
    // that the result is unique.
    return text("profiles.copyName").arg(profileName);
}

QString editAccessibilityLabel(const QString& profileName)
{
    return text("profiles.editAccessibilityLabel").arg(profileName);
}

} // namespace Profiles

namespace Common {

QString cancel()
{
    return text("common.cancel");
}

QString done()
{
    return text("common.done");
}

QString select()
{
    return text("common.select");
}

QString noMatchingApps(const QString& search)
{
    // The search text goes into %1 exactly as typed, untrimmed.
    return text("common.noMatchingApps").arg(search);
}

} // namespace Common

} // namespace AppCopy
