/*
 * Holds the applications the picker shows and answers the view's roles from them. setApps resets
 * the whole model with a new list and the query that produced it. setChosen only marks the chosen
 * application, matched by bundle identifier, and signals the chosen and description roles for
 * every row.
 */
#include "AppListModel.h"

#include <QPoint>

AppListModel::AppListModel(IconLookup icon, QObject* parent)
    : QAbstractListModel(parent), m_icon(std::move(icon))
{
}

void AppListModel::setApps(const QList<AppInfo>& apps, const QString& query)
{
    beginResetModel();
    m_apps = apps;
    // Whitespace at both ends is trimmed before the query is used to find the highlight.
    m_query = query.trimmed();
    endResetModel();
}

void AppListModel::setChosen(const std::optional<AppInfo>& app)
{
    m_chosen = app;
    // Every row is signalled, since the row that was chosen before is not remembered.
    if (!m_apps.isEmpty())
        emit dataChanged(index(0), index(int(m_apps.size()) - 1),
                         {isChosenRole, Qt::AccessibleDescriptionRole});
}

int AppListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_apps.size());
}

QVariant AppListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_apps.size())
        return {};
    const AppInfo& app = m_apps[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return app.name;
    case Qt::DecorationRole:
        return m_icon ? m_icon(app.bundleIdentifier) : QIcon();
    case foundRangeRole: {
        // Where the search text sits in the name, as start and length.
        const qsizetype start = m_query.isEmpty() ? -1 : app.name.indexOf(m_query, 0, Qt::CaseInsensitive);
        return start < 0 ? QVariant() : QVariant(QPoint(int(start), int(m_query.size())));
    }
    case isChosenRole:
        // Comparing by bundle identifier keeps an application marked after setApps replaces the
        // list.
        return m_chosen && m_chosen->bundleIdentifier == app.bundleIdentifier;
    case Qt::AccessibleDescriptionRole:
        return m_chosen && m_chosen->bundleIdentifier == app.bundleIdentifier ? QStringLiteral("selected")
                                                                              : QString();
    default:
        return {};
    }
}
