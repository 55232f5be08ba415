#pragma once

#include <QMainWindow>

class AppModel;

// The main window: onboarding until it is completed, then the shortcuts and General tabs with the toolbar.
// Closing it only hides it; the application shell owns it for the life of the process and puts its menus
// into menuBar().
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppModel& model, QWidget* parent = nullptr);

signals:
    // Shown again or brought forward: the shell refreshes the setup status through the model.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppModel& m_model;
};
