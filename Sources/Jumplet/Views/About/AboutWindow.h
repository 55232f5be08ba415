#pragma once

#include <QWidget>

#include <functional>

class AppModel;
class QPushButton;

// The About window: icon, name, tagline, version and build, the check-for-updates button (only where
// updates can be checked) and the links.
class AboutWindow : public QWidget {
    Q_OBJECT

public:
    // checkForUpdates is empty where the platform updates the program itself (distribution packages).
    AboutWindow(AppModel& model, std::function<void()> checkForUpdates, QWidget* parent = nullptr);

    QPushButton* checkForUpdatesButton() const { return m_checkForUpdates; }

private:
    QPushButton* m_checkForUpdates = nullptr;
};
