#pragma once

#include "About/AboutWindow.h"
#include "CheatSheet/LayoutOverlay.h"
#include "GnomeShellPanelItem.h"
#include "MainTab.h"
#include "MenuBarController.h"
#include "UpdateController.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AppModel;
class MainWindow;
class UserDefaults;

// The program around the model: owns the model, the tray item, the update controller and the two windows,
// runs the launch sequence and the termination. Jumplet lives in the tray: closing its last window never
// ends it.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Shown in the main window's title: the simulated services stand in for the system.
        bool simulated = false;
        MenuBarController::TrayProbe isTrayAvailable;
        // Whether the desktop asks for less animation; the cheat sheet then appears without dropping in.
        std::function<bool()> reducesMotion;
        // How long a later start without a tray waits for a slow panel's before it opens the window instead.
        std::chrono::milliseconds trayGrace = std::chrono::seconds(5);
        // GNOME Shell has no tray: the item goes into its top bar through Jumplet's extension instead.
        bool offersGnomeShellPanelItem = false;
    };

    AppDelegate(std::unique_ptr<AppModel> model, std::shared_ptr<UserDefaults> defaults, Options options,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // Updater, tray item, the model's key actions, the tray's mirrors of the model, the model's start, then
    // the main window on the first launch or when there is no tray.
    void launch();
    // At quit: the engine stops (tap removed, Caps Lock remap removed) and the secure-input poll ends.
    void terminate();

    void showMainWindow();
    void showMainWindow(MainTab tab);
    void showAbout();
    // What the layout key and the tray's cheat-sheet item do: show or hide the cheat sheet.
    void toggleLayout();

    AppModel& model() const { return *m_model; }
    MenuBarController& menuBar() const { return *m_menuBar; }
    // Absent until first shown.
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    // Absent while no About window is open.
    AboutWindow* aboutWindow() const { return m_aboutWindow; }
    LayoutOverlay& layoutOverlay() const { return *m_layoutOverlay; }

    // The user-defaults key of the main window's geometry, and the one that marks the first launch.
    static const QString mainWindowGeometryKey;
    static const QString hasLaunchedBeforeKey;

private:
    std::function<void()> weakly(std::function<void(AppDelegate&)> action);
    // The menus' and the About window's "Check for Updates…", empty where no updater serves this build.
    std::function<void()> updateCheck();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void makeMainWindow();
    void saveMainWindowGeometry();
    void trayInstalled();
    bool hasTrayItem() const;

    std::shared_ptr<UserDefaults> m_defaults;
    Options m_options;
    std::unique_ptr<AppModel> m_model;
    UpdateController m_updater;
    std::unique_ptr<MenuBarController> m_menuBar;
    std::unique_ptr<GnomeShellPanelItem> m_panelItem;
    std::unique_ptr<MainWindow> m_mainWindow;
    QPointer<AboutWindow> m_aboutWindow;
    std::unique_ptr<LayoutOverlay> m_layoutOverlay;
};
