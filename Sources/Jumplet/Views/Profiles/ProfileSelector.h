#pragma once

#include <QAbstractButton>
#include <QPointer>

class AppModel;
class ProfileList;
class ProfileRenameDialog;

// The active profile's name with a chevron; pressing it opens the list of profiles, from which the user
// switches, creates, renames and deletes profiles.
class ProfileSelector : public QAbstractButton {
    Q_OBJECT

public:
    explicit ProfileSelector(AppModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Opens the list under the selector; also what Ctrl+P does.
    void openList();
    ProfileList* list() const;
    ProfileRenameDialog* renameDialog() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void edit(const QUuid& profileID);

    AppModel& m_model;
    QPointer<ProfileList> m_list;
    QPointer<ProfileRenameDialog> m_renameDialog;
};
