/*
 * Supplies the interface texts for the onboarding page, the shortcuts page, the binding editor and
 * the binding-conflict prompt, each function grouped by screen in its own namespace. Each function
 * fetches the text stored under a fixed key through text() and fills its %1 and %2 placeholders
 * with QString::arg. Counts and dates are formatted in the user's locale before they are inserted,
 * so the words and the numbers follow the same language.
 */
#include "AppCopy.h"

#include <QDateTime>
#include <QLocale>

// The texts of the shortcuts page, the binding editor and the onboarding page.
namespace AppCopy {

namespace {

// Counts follow the user's locale (1,234 in English, 1.234 in German).
QString number(int value)
{
    // QLocale() is the default locale, so the grouping changes if the application's default locale
    // is changed while it runs.
    return QLocale().toString(value);
}

} // namespace

namespace Onboarding {

QString title()
{
    return text("onboarding.title");
}

QString skip()
{
    return text("onboarding.skip");
}

QString finish()
{
    return text("onboarding.finish");
}

QString search()
{
    return text("onboarding.search");
}

QString detail(int limit)
{
    // limit fills %1; for 1234 in an English locale the text receives "1,234".
    return text("onboarding.detail").arg(number(limit));
}

QString selectedCount(int selected, int limit)
{
    // Two arguments in one arg call fill %1 with selected and %2 with limit, so their order must
    // match the text's placeholders.
    return text("onboarding.selectedCount").arg(number(selected), number(limit));
}

} // namespace Onboarding

namespace Shortcuts {

QString title()
{
    return text("shortcuts.title");
}

QString holdPrefix()
{
    return text("shortcuts.holdPrefix");
}

QString capsLock()
{
    return text("shortcuts.capsLock");
}

QString holdSuffix()
{
    return text("shortcuts.holdSuffix");
}

QString cheatSheetLead()
{
    return text("shortcuts.cheatSheetLead");
}

QString typeToFind()
{
    return text("shortcuts.typeToFind");
}

QString howItWorks()
{
    return text("shortcuts.howItWorks");
}

QString doubleTap()
{
    return text("shortcuts.doubleTap");
}

QString otherDesktop()
{
    return text("shortcuts.otherDesktop");
}

QString repeatThisDesktop()
{
    return text("shortcuts.repeatThisDesktop");
}

QString repeatAllDesktops()
{
    return text("shortcuts.repeatAllDesktops");
}

QString numberRow()
{
    return text("shortcuts.numberRow");
}

QString numberRowHelp()
{
    return text("shortcuts.numberRow.help");
}

QString symbolRow()
{
    return text("shortcuts.symbolRow");
}

QString symbolRowHelp()
{
    return text("shortcuts.symbolRow.help");
}

QString add()
{
    return text("shortcuts.add");
}

QString assign()
{
    return text("shortcuts.assign");
}

QString menuKey()
{
    return text("shortcuts.menuKey");
}

QString layoutKey()
{
    return text("shortcuts.layoutKey");
}

QString changeInGeneral()
{
    return text("shortcuts.changeInGeneral");
}

QString savedPrefix()
{
    return text("shortcuts.savedPrefix");
}

QString savedSuffix()
{
    return text("shortcuts.savedSuffix");
}

QString cheatSheetKey(const QString& keyLabel)
{
    return text("shortcuts.cheatSheetKey").arg(keyLabel);
}

QString remove(const QString& appName)
{
    return text("shortcuts.remove").arg(appName);
}

QString change(const QString& keyLabel)
{
    return text("shortcuts.change").arg(keyLabel);
}

QString unassigned(const QString& keyLabel)
{
    return text("shortcuts.unassigned").arg(keyLabel);
}

QString accessibilityLabel(const QString& keyLabel, const QString& appName)
{
    // keyLabel fills %1 and appName fills %2; swapping them swaps the words in the spoken label.
    return text("shortcuts.accessibilityLabel").arg(keyLabel, appName);
}

QString jumpCount(int count)
{
    // Only a count of exactly 1 picks the singular text; 0, 2 and 1234 all take the "other" text,
    // with 1234 shown as "1,234" in English.
    return text(count == 1 ? "shortcuts.jumpCount.one" : "shortcuts.jumpCount.other").arg(number(count));
}

} // namespace Shortcuts

namespace BindingEditor {

QString title()
{
    return text("bindingEditor.title");
}

QString chooseApp()
{
    return text("bindingEditor.chooseApp");
}

QString stepKey()
{
    return text("bindingEditor.stepKey");
}

QString stepApp()
{
    return text("bindingEditor.stepApp");
}

QString pressAKey()
{
    return text("bindingEditor.pressAKey");
}

QString recording()
{
    return text("bindingEditor.recording");
}

QString change()
{
    return text("bindingEditor.change");
}

QString clear()
{
    return text("bindingEditor.clear");
}

QString none()
{
    return text("bindingEditor.none");
}

QString suggested()
{
    return text("bindingEditor.suggested");
}

QString searchApps()
{
    return text("bindingEditor.searchApps");
}

QString reservedKey()
{
    return text("bindingEditor.reservedKey");
}

QString menuKeyTaken()
{
    return text("bindingEditor.menuKeyTaken");
}

QString layoutKeyTaken()
{
    return text("bindingEditor.layoutKeyTaken");
}

QString titleForKey(const QString& keyLabel)
{
    return text("bindingEditor.titleForKey").arg(keyLabel);
}

QString alreadyBound(const QString& appName)
{
    return text("bindingEditor.alreadyBound").arg(appName);
}

} // namespace BindingEditor

namespace BindingConflict {

QString title(const QString& keyLabel)
{
    return text("bindingConflict.title").arg(keyLabel);
}

QString detail()
{
    return text("bindingConflict.detail");
}

QString madeOn(const QDateTime& date)
{
    // The date is converted to local time first, so a stored UTC time shows in the user's zone, in
    // the locale's short date-and-time form.
    return text("bindingConflict.madeOn").arg(QLocale().toString(date.toLocalTime(), QLocale::ShortFormat));
}

QString inUse()
{
    return text("bindingConflict.inUse");
}

QString keep()
{
    return text("bindingConflict.keep");
}

QString later()
{
    return text("bindingConflict.later");
}

} // namespace BindingConflict

} // namespace AppCopy
