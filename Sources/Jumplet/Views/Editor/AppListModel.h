#pragma once

#include "Model/AppInfo.h"

#include <QAbstractListModel>
#include <QIcon>

#include <functional>
#include <optional>

// The applications a picker lists, with the part of each name the search found and the chosen one marked.
class AppListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { foundRangeRole = Qt::UserRole + 1, isChosenRole };
    using IconLookup = std::function<QIcon(const QString& bundleIdentifier)>;

    explicit AppListModel(IconLookup icon, QObject* parent = nullptr);

    void setApps(const QList<AppInfo>& apps, const QString& query);
    const QList<AppInfo>& apps() const { return m_apps; }
    void setChosen(const std::optional<AppInfo>& app);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    IconLookup m_icon;
    QList<AppInfo> m_apps;
    QString m_query;
    std::optional<AppInfo> m_chosen;
};
