#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class CheckmarkSign;
class WarningSign;

// One permission: a check mark and "allowed" when it is granted, else a warning and the button that fixes it.
class PermissionStatusRow : public QWidget {
    Q_OBJECT

public:
    explicit PermissionStatusRow(const QString& name, QWidget* parent = nullptr);

    void setGranted(bool granted);
    QPushButton* openSettingsButton() const { return m_openSettings; }

signals:
    void openSettingsRequested();

private:
    CheckmarkSign* m_granted;
    WarningSign* m_missing;
    QLabel* m_grantedText;
    QPushButton* m_openSettings;
};
