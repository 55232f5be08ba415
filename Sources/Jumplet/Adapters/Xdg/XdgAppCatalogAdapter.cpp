/*
 * Builds and caches the catalogue of desktop entries. refresh walks the application folders in
 * priority order through scanFolder. scanFolder fills the lookup hash, the identities used for
 * window ownership, and the list that refresh then sorts by localised name. The public lookups
 * scan lazily on first use. An entry the scan did not list is read on demand and added to the
 * hash; identity and icon read the entry from disk every time.
 */
#include "XdgAppCatalogAdapter.h"

#include "XdgApplication.h"

#include "Logic/LocalizedStandardCompare.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A rounded tile holding four squares, in neutral greys that read on light and dark backgrounds.
QIcon drawnApplicationIcon()
{
    // Drawn at 128 px on a transparent ground. The 112 px tile leaves an 8 px margin, and the four
    // 26 px squares start at 34 and 68, which leaves 8 px between them.
    constexpr int size = 128;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8e, 0x8e, 0x93));
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    painter.setBrush(QColor(0xf2, 0xf2, 0xf7));
    for (const QPointF corner : {QPointF(34, 34), QPointF(68, 34), QPointF(34, 68), QPointF(68, 68)})
        painter.drawRoundedRect(QRectF(corner, QSizeF(26, 26)), 6, 6);
    painter.end();
    return QIcon(pixmap);
}

QIcon genericApplicationIcon()
{
    const QString generic = u"application-x-executable"_s;
    return QIcon::hasThemeIcon(generic) ? QIcon::fromTheme(generic) : drawnApplicationIcon();
}

} // namespace

XdgAppCatalogAdapter::XdgAppCatalogAdapter(XdgEnvironment environment) : m_environment(std::move(environment))
{
}

QList<AppInfo> XdgAppCatalogAdapter::installedApplications()
{
    if (!m_hasScanned)
        refresh();
    return m_sortedApps;
}

std::optional<AppInfo> XdgAppCatalogAdapter::appInfoForBundleIdentifier(const QString& bundleIdentifier)
{
    if (!m_hasScanned)
        refresh();
    const auto found = m_appsByBundleIdentifier.constFind(bundleIdentifier);
    if (found != m_appsByBundleIdentifier.constEnd())
        return *found;
    // An entry the scan did not list, such as one hidden from menus, is read from disk and cached
    // in the hash, while the sorted list stays as the scan left it.
    const std::optional<XdgApplication> application = XdgApplication::find(m_environment, bundleIdentifier);
    if (!application)
        return std::nullopt;
    const AppInfo app{bundleIdentifier, application->name(m_environment.localeKeys()), application->path()};
    m_appsByBundleIdentifier.insert(bundleIdentifier, app);
    return app;
}

void XdgAppCatalogAdapter::refresh()
{
    m_hasScanned = true;
    // Clearing also drops entries that appInfoForBundleIdentifier cached, so they are read again
    // on their next lookup.
    m_appsByBundleIdentifier.clear();
    m_identities.clear();
    QSet<QString> seenIds;
    QList<AppInfo> found;
    for (const QString& folder : m_environment.applicationFolders())
        scanFolder(folder, seenIds, found);
    // Entries with equal names keep the order the scan found them in, so the user's folder comes
    // first.
    std::stable_sort(found.begin(), found.end(), [](const AppInfo& a, const AppInfo& b) {
        return LocalizedStandardCompare::lessThan(a.name, b.name);
    });
    m_sortedApps = found;
}

void XdgAppCatalogAdapter::scanFolder(const QString& folder, QSet<QString>& seenIds, QList<AppInfo>& found)
{
    const QStringList localeKeys = m_environment.localeKeys();
    const QDir root(folder);
    // Symbolic links to folders are not followed: a loop among them would never end.
    QDirIterator files(folder, {u"*.desktop"_s}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString fileName = root.relativeFilePath(path);
        // For example, the path kde/okular.desktop relative to the root gives the ID "kde-okular";
        // sizeof counts the terminating NUL, hence the minus one to drop exactly ".desktop".
        const QString id = fileName.chopped(qsizetype(sizeof(".desktop") - 1)).replace(u'/', u'-');
        // The first file for an ID decides, even when it hides the application or cannot be read: that is
        // how a user's own copy overrides or removes a system entry.
        if (seenIds.contains(id))
            continue;
        seenIds.insert(id);
        const std::optional<XdgApplication> application = XdgApplication::fromFile(id, path);
        if (!application || !application->isListed(m_environment))
            continue;
        const AppInfo app{id, application->name(localeKeys), path};
        m_appsByBundleIdentifier.insert(id, app);
        m_identities.append(application->identity());
        found.append(app);
    }
}

std::optional<AppIdentity> XdgAppCatalogAdapter::identity(const QString& bundleIdentifier) const
{
    const std::optional<XdgApplication> application = XdgApplication::find(m_environment, bundleIdentifier);
    return application ? std::optional(application->identity()) : std::nullopt;
}

std::optional<WindowOwnership> XdgAppCatalogAdapter::windowOwnership(const QString& bundleIdentifier)
{
    if (!m_hasScanned)
        refresh();
    const std::optional<AppIdentity> application = identity(bundleIdentifier);
    // The application is read anew and need not be listed; the WindowOwnership constructor adds it
    // to the compared entries when the scan left it out.
    return application ? std::optional(WindowOwnership(*application, m_identities)) : std::nullopt;
}

QIcon XdgAppCatalogAdapter::icon(const QString& bundleIdentifier) const
{
    const std::optional<XdgApplication> application = XdgApplication::find(m_environment, bundleIdentifier);
    const QString name = application ? application->entry().string(u"Icon"_s) : QString();
    // An absolute Icon path is used only if that file exists; if it does not, the generic icon is
    // used without trying the theme.
    if (QDir::isAbsolutePath(name)) {
        if (QFileInfo(name).isFile())
            return QIcon(name);
    } else if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
        return QIcon::fromTheme(name);
    }
    return genericApplicationIcon();
}
