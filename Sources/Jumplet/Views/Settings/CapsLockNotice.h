#pragma once

#include "PlatformFacts.h"

#include <QWidget>

class QLabel;
class QPushButton;

// Says that the desktop's own keyboard setting already changes Caps Lock, which option does, and how to undo
// it: the desktop's settings where Jumplet can open them, the command that removes the option, a picture.
class CapsLockNotice : public QWidget {
    Q_OBJECT

public:
    CapsLockNotice(PlatformFacts::KeyboardSettings settings, bool hasHelpPicture, QWidget* parent = nullptr);

    // Reads the options again, which may run a small tool: the page calls it when the notice shows.
    void refresh();

    QPushButton* openSettingsButton() const { return m_openSettings; }
    QPushButton* helpButton() const { return m_help; }
    QLabel* command() const { return m_command; }

signals:
    void helpRequested();

private:
    PlatformFacts::KeyboardSettings m_settings;
    QLabel* m_steps;
    QLabel* m_command;
    QPushButton* m_openSettings;
    QPushButton* m_help;
};
