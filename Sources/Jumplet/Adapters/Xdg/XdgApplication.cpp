/*
 * Reads a desktop entry into an application: it applies the rules for what counts as a startable
 * application and whether menus list it, and derives the identity used for window matching. find
 * resolves the ID through the environment's folder search, then fromFile performs the checks on
 * the file found.
 */
#include "XdgApplication.h"

#include "DesktopExec.h"
#include "XdgEnvironment.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

XdgApplication::XdgApplication(QString desktopId, QString path, DesktopEntry entry)
    : m_desktopId(std::move(desktopId)), m_path(std::move(path)), m_entry(std::move(entry))
{
}

std::optional<XdgApplication> XdgApplication::find(const XdgEnvironment& environment,
                                                   const QString& desktopId)
{
    // desktopEntryFile refuses an ID containing "/", so a bundle identifier with a slash finds
    // nothing.
    const QString path = environment.desktopEntryFile(desktopId + ".desktop"_L1);
    return path.isEmpty() ? std::nullopt : fromFile(desktopId, path);
}

std::optional<XdgApplication> XdgApplication::fromFile(const QString& desktopId, const QString& path)
{
    std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    if (!entry || entry->string(u"Type"_s) != "Application"_L1 || entry->boolean(u"Hidden"_s) ||
        entry->string(u"Name"_s).isEmpty())
        return std::nullopt;
    if (entry->string(u"Exec"_s).isEmpty() && !entry->boolean(u"DBusActivatable"_s))
        return std::nullopt;
    return XdgApplication(desktopId, path, std::move(*entry));
}

QString XdgApplication::name(const QStringList& localeKeys) const
{
    const QString localised = m_entry.localeString(u"Name"_s, localeKeys);
    return localised.isEmpty() ? m_entry.string(u"Name"_s) : localised;
}

bool XdgApplication::isListed(const XdgEnvironment& environment) const
{
    if (m_entry.boolean(u"NoDisplay"_s))
        return false;
    const QStringList desktops = environment.currentDesktops();
    const auto onCurrentDesktop = [&](const QStringList& list) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const QString& desktop) { return desktops.contains(desktop); });
    };
    // OnlyShowIn restricts only when the key is present; a present but empty list hides the entry
    // on every desktop.
    if (m_entry.contains(u"OnlyShowIn"_s) && !onCurrentDesktop(m_entry.stringList(u"OnlyShowIn"_s)))
        return false;
    // An empty NotShowIn list excludes nothing.
    if (onCurrentDesktop(m_entry.stringList(u"NotShowIn"_s)))
        return false;
    const QString tryExec = m_entry.string(u"TryExec"_s);
    return tryExec.isEmpty() || !environment.findExecutable(tryExec).isEmpty();
}

AppIdentity XdgApplication::identity() const
{
    const std::optional<QStringList> exec = DesktopExec::arguments(m_entry.string(u"Exec"_s), {});
    // A malformed Exec, or none on a D-Bus-activatable entry, falls back to TryExec. Field codes
    // are passed empty because only the program is used; for example, Exec=/opt/app/bin/app --flag
    // yields the program "app".
    const QString program = exec ? exec->constFirst() : m_entry.string(u"TryExec"_s);
    return AppIdentity{m_desktopId, m_entry.string(u"StartupWMClass"_s), QFileInfo(program).fileName()};
}
