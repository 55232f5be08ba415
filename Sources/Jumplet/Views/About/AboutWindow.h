#pragma once

#include <QWidget>

#include <functional>

class AppModel;

// The About window: icon, name, tagline, version and build, the check-for-updates button and the links.
class AboutWindow : public QWidget {
    Q_OBJECT

public:
    AboutWindow(AppModel& model, std::function<void()> checkForUpdates, QWidget* parent = nullptr);

private:
    std::function<void()> m_checkForUpdates;
};
