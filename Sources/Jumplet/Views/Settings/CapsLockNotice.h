#pragma once

#include <QWidget>

class QPushButton;

// Says that the system's own keyboard setting already changes Caps Lock, how to undo it, and where.
class CapsLockNotice : public QWidget {
    Q_OBJECT

public:
    explicit CapsLockNotice(QWidget* parent = nullptr);

    QPushButton* openSettingsButton() const { return m_openSettings; }
    QPushButton* helpButton() const { return m_help; }

signals:
    void openKeyboardSettingsRequested();
    void helpRequested();

private:
    QPushButton* m_openSettings;
    QPushButton* m_help;
};
