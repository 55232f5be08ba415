#pragma once

#include "TrayIcon.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class AppModel;
class QActionGroup;
class QMenu;
class QSystemTrayIcon;

// The tray item: our icon with the held and secure-input dots, a tooltip, and a menu rebuilt from the model
// each time it opens (the profiles to switch between, the windows, updates, quit). Where the session has no
// tray, show() keeps trying for a minute and installs the item when one appears.
class MenuBarController : public QObject {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> openMainWindow;
        std::function<void()> showCheatSheet;
        std::function<void()> openSettings;
        std::function<void()> openAbout;
        // Empty where no updater serves this build: the item is left out.
        std::function<void()> checkForUpdates;
    };
    // Whether the session has a tray now: QSystemTrayIcon::isSystemTrayAvailable in production.
    using TrayProbe = std::function<bool()>;

    MenuBarController(AppModel& model, Actions actions, TrayProbe isTrayAvailable, QObject* parent = nullptr);
    ~MenuBarController() override;

    // Installs the item, or starts looking for a tray when the session has none.
    void show();
    bool isInstalled() const { return m_item != nullptr; }
    bool isLookingForTray() const { return m_trayRetry.isActive(); }

    void setHyperKeyHeld(bool held);
    void setSecureInputBlocked(bool blocked);

    // The menu, built at once and rebuilt on every change and on aboutToShow; exists before the item so that
    // it can be inspected.
    QMenu* menu() const { return m_menu.get(); }
    TrayIcon::Marks marks() const { return m_marks; }
    QIcon icon() const;
    QString toolTip() const;

    // Tests shorten the search for a tray; production looks every 5 s for a minute.
    void setTrayRetry(std::chrono::milliseconds interval, int attempts);

signals:
    // The item is in the tray, at show() or later when a tray appeared.
    void installed();
    // The held or the secure-input mark, and with it the tooltip, changed.
    void marksChanged();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void install();
    void retryInstall();
    void rebuildMenu();
    void addShortcutItem(const QString& title, const std::optional<QString>& shortcut,
                         const std::function<void()>& action);
    void updateIcon();

    AppModel& m_model;
    Actions m_actions;
    TrayProbe m_isTrayAvailable;
    std::unique_ptr<QMenu> m_menu;
    QActionGroup* m_profileItems = nullptr;
    QSystemTrayIcon* m_item = nullptr;
    TrayIcon::Marks m_marks;
    QTimer m_trayRetry;
    int m_retryAttemptsLeft = 12;
};
