#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class FolderPathLabel;
class Notice;
class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;
class Spinner;

// Where the bindings are kept: the synchronisation mode, the custom folder, the question asked when the
// chosen folder already holds bindings, and the copying that follows.
class SyncSettingsCard : public QWidget {
    Q_OBJECT

public:
    explicit SyncSettingsCard(AppModel& model, QWidget* parent = nullptr);

    QComboBox* modePicker() const { return m_mode; }
    QPushButton* changeFolderButton() const { return m_changeFolder; }
    // The question about the folder's bindings while it is asked.
    QMessageBox* confirmation() const;

    // The dialog the model asks for a custom folder: modal, folders only.
    static std::optional<QString> chooseFolder(QWidget* parent);

private:
    void update();
    void askAboutFolderBindings();

    AppModel& m_model;
    QComboBox* m_mode;
    QWidget* m_progress;
    Notice* m_failure;
    QWidget* m_folderRow;
    FolderPathLabel* m_folder;
    QPushButton* m_changeFolder;
    QWidget* m_notes;
    Notice* m_unavailable;
    QLabel* m_sharedFolderNote;
    QPointer<QMessageBox> m_confirmation;
};
