/*
 * Decides which windows an application owns by scoring how well each desktop entry matches a
 * window and giving the window to the best-scoring entry. The constructor makes sure the
 * application is among the entries compared. owns scores the application first, then checks that
 * no other entry beats or ties it with a lower ID.
 */
#include "WindowOwnership.h"

#include <algorithm>

namespace {

// Listed weakest to strongest: owns compares these values, so their order is the order of
// precedence, and none must stay 0.
enum Strength { none = 0, programName, desktopIdLastPart, desktopId, startupWmClass };

bool sameName(const QString& name, const QString& wanted)
{
    // An empty name on the window's side never matches, which also covers the direct program check
    // below when a window has no instance.
    return !name.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0;
}

bool namedBy(const QString& wanted, std::initializer_list<const QString*> names)
{
    return !wanted.isEmpty() && std::any_of(names.begin(), names.end(), [&wanted](const QString* name) {
        return sameName(*name, wanted);
    });
}

} // namespace

WindowOwnership::WindowOwnership(AppIdentity application, QList<AppIdentity> installed)
    : m_application(std::move(application)), m_installed(std::move(installed))
{
    const bool listed =
        std::any_of(m_installed.cbegin(), m_installed.cend(),
                    [this](const AppIdentity& entry) { return entry.desktopId == m_application.desktopId; });
    if (!listed)
        m_installed.append(m_application);
}

int WindowOwnership::strength(const AppIdentity& entry, const WindowTraits& window)
{
    if (namedBy(entry.startupWmClass,
                {&window.windowClass, &window.instance, &window.appId, &window.gtkApplicationId}))
        return startupWmClass;
    // Named by its whole desktop-file ID, a window is the entry's even when the entry names a class for X
    // (a browser's web app on Wayland).
    if (namedBy(entry.desktopId,
                {&window.appId, &window.windowClass, &window.instance, &window.gtkApplicationId}))
        return desktopId;
    // An entry with a StartupWMClass stops here, so a window that merely runs the same program, or
    // shares the ID's last part, cannot go to it.
    if (!entry.startupWmClass.isEmpty())
        return none;
    // For example, "org.gnome.Nautilus" gives "Nautilus"; an ID without a dot gives itself back
    // and is skipped, as the whole ID was already tried.
    const QString lastPart = entry.desktopId.section(u'.', -1);
    if (lastPart != entry.desktopId &&
        namedBy(lastPart, {&window.appId, &window.windowClass, &window.instance}))
        return desktopIdLastPart;
    if (!entry.executable.isEmpty() &&
        (sameName(window.instance, entry.executable) || window.programs.contains(entry.executable)))
        return programName;
    return none;
}

bool WindowOwnership::owns(const WindowTraits& window) const
{
    const int own = strength(m_application, window);
    if (own == none)
        return false;
    // Of equally strong entries the one whose ID sorts first takes the window, so it has one owner.
    return std::none_of(m_installed.cbegin(), m_installed.cend(), [&](const AppIdentity& entry) {
        if (entry.desktopId == m_application.desktopId)
            return false;
        const int theirs = strength(entry, window);
        // For example, if "a.Foo" and "b.Foo" both match at desktop-ID strength, "a.Foo" takes the
        // window; the comparison is QString's case-sensitive ordering.
        return theirs > own || (theirs == own && entry.desktopId < m_application.desktopId);
    });
}
