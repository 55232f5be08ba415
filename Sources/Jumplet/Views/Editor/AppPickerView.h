#pragma once

#include "Model/AppInfo.h"

#include <QWidget>

#include <optional>

class AppListModel;
class AppModel;
class QLineEdit;
class QLabel;
class QListView;

// A searchable list of applications. Return in the search field takes the first application the search
// finds; a click, or Return or Space on a row of the list, takes that one.
class AppPickerView : public QWidget {
    Q_OBJECT

public:
    explicit AppPickerView(AppModel& model, QWidget* parent = nullptr);

    // The applications whose name contains the query, ignoring case and the spaces around it, in their order.
    static QList<AppInfo> filter(const QList<AppInfo>& apps, const QString& query);

    void setApps(const QList<AppInfo>& apps);
    std::optional<AppInfo> selection() const { return m_selection; }
    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    // The applications listed now, after the search.
    QList<AppInfo> shownApps() const;
    // Says that the search finds nothing, in place of an empty list.
    QLabel* noMatch() const { return m_noMatch; }

signals:
    void selectionChanged(const AppInfo& app);
    // Return in the search field took the first match.
    void topMatchSubmitted(const AppInfo& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refilter();
    void select(const AppInfo& app);
    void selectChosenRow();

    QList<AppInfo> m_apps;
    std::optional<AppInfo> m_selection;
    QLineEdit* m_search;
    QListView* m_list;
    QLabel* m_noMatch;
    AppListModel* m_listModel;
};
