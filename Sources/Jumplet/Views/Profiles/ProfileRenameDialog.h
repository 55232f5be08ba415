#pragma once

#include "Model/Profile.h"

#include <QDialog>

class AppModel;
class QLineEdit;
class QPushButton;

// The sheet that renames a profile or deletes it.
class ProfileRenameDialog : public QDialog {
    Q_OBJECT

public:
    ProfileRenameDialog(AppModel& model, Profile profile, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    void save();
    void deleteProfile();
    // The default profile's bindings in a synchronised folder are every computer's that uses the folder.
    bool deletesSharedBindings() const;
    bool confirmsSharedDeletion();

    AppModel& m_model;
    Profile m_profile;
    QLineEdit* m_name;
    QPushButton* m_save;
    QPushButton* m_delete;
};
