/*
 * Owns the model and wires the shell around it: the tray menu, an optional GNOME Shell panel item,
 * the main and About windows, the layout overlay and the updater. The constructor builds the menu
 * controller. launch shows the tray, hands the model its callbacks, mirrors hyper-key and
 * secure-input state to the menu, starts the model and decides whether to open the window.
 * terminate saves the window's place and stops the engine and the secure-input watch. Callbacks
 * that reach the delegate go through weakly, so they do nothing once it is gone.
 */
#include "AppDelegate.h"

#include "About/AboutWindow.h"
#include "AppModel.h"
#include "Main/MainWindow.h"
#include "MainMenu.h"
#include "Ports/UserDefaults.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

const QString AppDelegate::mainWindowGeometryKey = u"Main"_s;
const QString AppDelegate::hasLaunchedBeforeKey = u"hasLaunchedBefore"_s;

AppDelegate::AppDelegate(std::unique_ptr<AppModel> model, std::shared_ptr<UserDefaults> defaults,
                         Options options, QObject* parent)
    : QObject(parent), m_defaults(std::move(defaults)), m_options(std::move(options)),
      m_model(std::move(model)), m_layoutOverlay(std::make_unique<LayoutOverlay>(m_options.reducesMotion))
{
    // The actions are given in the order of the Actions fields. The update check is an empty
    // function when no updater is available.
    MenuBarController::Actions actions{
        weakly([](AppDelegate& self) { self.showMainWindow(); }),
        weakly([](AppDelegate& self) { self.toggleLayout(); }),
        weakly([](AppDelegate& self) { self.showMainWindow(MainTab::general); }),
        weakly([](AppDelegate& self) { self.showAbout(); }), updateCheck()};
    m_menuBar = std::make_unique<MenuBarController>(*m_model, std::move(actions), m_options.isTrayAvailable);
    // A tray that appears after start-up marks it available on the model.
    connect(m_menuBar.get(), &MenuBarController::installed, this, &AppDelegate::trayInstalled);
}

AppDelegate::~AppDelegate()
{
    delete m_aboutWindow;
}

std::function<void()> AppDelegate::weakly(std::function<void(AppDelegate&)> action)
{
    // Menus, keys and windows may call back while the delegate is being destroyed at quit.
    return [self = QPointer<AppDelegate>(this), action = std::move(action)] {
        if (self)
            action(*self);
    };
}

void AppDelegate::launch()
{
    // Closing the main window must not quit, because the application keeps running behind its tray
    // item.
    QApplication::setQuitOnLastWindowClosed(false);

    m_updater.start();
    m_menuBar->show();
    if (m_options.offersGnomeShellPanelItem) {
        m_panelItem = std::make_unique<GnomeShellPanelItem>(*m_menuBar, QDBusConnection::sessionBus());
        // The panel item is kept only if publishing succeeds. After that, tray availability
        // follows its shown state.
        if (m_panelItem->publish())
            connect(m_panelItem.get(), &GnomeShellPanelItem::shownChanged, this,
                    [this] { m_model->setTrayAvailable(hasTrayItem()); });
        else
            m_panelItem.reset();
    }

    m_model->setShowMenu(weakly([](AppDelegate& self) { self.showMainWindow(); }));
    m_model->setToggleLayout(weakly([](AppDelegate& self) { self.toggleLayout(); }));

    // The menu takes the current state now and follows each later change.
    m_menuBar->setHyperKeyHeld(m_model->isHyperKeyHeld());
    connect(m_model.get(), &AppModel::isHyperKeyHeldChanged, this,
            [this] { m_menuBar->setHyperKeyHeld(m_model->isHyperKeyHeld()); });
    m_menuBar->setSecureInputBlocked(m_model->isSecureInputBlocked());
    connect(m_model.get(), &AppModel::isSecureInputBlockedChanged, this,
            [this] { m_menuBar->setSecureInputBlocked(m_model->isSecureInputBlocked()); });

    // Started only after its callbacks and the menu mirrors are in place.
    m_model->start();

    // Without a tray item the window is the only way in, so it opens at every start until a tray appears;
    // a panel that starts with the session is given a few seconds to offer its tray first.
    const bool hasTray = hasTrayItem();
    m_model->setTrayAvailable(hasTray);
    // On the first launch the flag is stored and the window opens whether or not there is a tray.
    if (!m_defaults->boolean(hasLaunchedBeforeKey)) {
        m_defaults->setBoolean(hasLaunchedBeforeKey, true);
        showMainWindow();
    } else if (!hasTray) {
        // On later launches without a tray, the window waits trayGrace and opens only if no tray
        // has appeared by then.
        QTimer::singleShot(m_options.trayGrace, this, [this] {
            if (!hasTrayItem())
                showMainWindow();
        });
    }
}

void AppDelegate::terminate()
{
    // The geometry is saved before anything else, because saveMainWindowGeometry skips a window
    // that is not visible.
    saveMainWindowGeometry();
    m_model->stopEngine();
    m_model->stopSecureInputWatch();
}

void AppDelegate::trayInstalled()
{
    m_model->setTrayAvailable(true);
}

bool AppDelegate::hasTrayItem() const
{
    // A tray counts if either the menu's tray icon is installed or the panel item is shown.
    return m_menuBar->isInstalled() || (m_panelItem && m_panelItem->isShown());
}

void AppDelegate::showMainWindow()
{
    if (!m_mainWindow)
        makeMainWindow();
    m_mainWindow->show();
    // Clears only the minimised bit, so a maximised or full-screen state survives.
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void AppDelegate::showMainWindow(MainTab tab)
{
    // The tab is set before showing, so the window opens on it.
    m_model->setTab(tab);
    showMainWindow();
}

void AppDelegate::makeMainWindow()
{
    m_mainWindow = std::make_unique<MainWindow>(*m_model);
    if (m_options.simulated)
        m_mainWindow->setWindowTitle(u"Jumplet (simulated)"_s);

    // The close action goes through close(), which the event filter sees, so the window's place is
    // saved.
    MainMenu::install(
        *m_mainWindow->menuBar(),
        MainMenu::Actions{weakly([](AppDelegate& self) { self.showAbout(); }), updateCheck(),
                          weakly([](AppDelegate& self) { self.showMainWindow(MainTab::general); }),
                          weakly([](AppDelegate& self) { self.m_mainWindow->close(); }),
                          weakly([](AppDelegate& self) { self.showMainWindow(); }), &QCoreApplication::quit});

    const std::optional<QByteArray> geometry = m_defaults->data(mainWindowGeometryKey);
    // Falls back to 1040×780 when nothing is stored or the stored geometry cannot be restored.
    if (!geometry || !m_mainWindow->restoreGeometry(*geometry)) {
        m_mainWindow->resize(1040, 780);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // On a small screen the window shrinks to leave room for the title bar and the panels.
            const QRect available = screen->availableGeometry();
            // On a 1280×720 available area, 90% is 1152×648, so 1040×780 becomes 1040×648 and is
            // then centred.
            m_mainWindow->resize(m_mainWindow->size().boundedTo(available.size() * 0.9));
            QRect frame = m_mainWindow->frameGeometry();
            frame.moveCenter(available.center());
            m_mainWindow->move(frame.topLeft());
        }
    }
    // Closing only hides it, keeping its state for the next showing; its place is saved then.
    m_mainWindow->installEventFilter(this);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The window is still visible when Close arrives, so its place is saved. The base result is
    // returned, so the event goes on.
    if (watched == m_mainWindow.get() && event->type() == QEvent::Close)
        saveMainWindowGeometry();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::saveMainWindowGeometry()
{
    // A hidden window, or one never made, leaves the last saved place untouched.
    if (m_mainWindow && m_mainWindow->isVisible())
        m_defaults->setData(mainWindowGeometryKey, m_mainWindow->saveGeometry());
}

void AppDelegate::showAbout()
{
    if (!m_aboutWindow) {
        // Made only when none is open; an open one is shown and raised again.
        m_aboutWindow = new AboutWindow(*m_model, updateCheck());
        m_aboutWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_aboutWindow->adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = m_aboutWindow->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_aboutWindow->move(frame.topLeft());
        }
    }
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

std::function<void()> AppDelegate::updateCheck()
{
    // Callers get an empty function when no updater is available.
    if (!m_updater.isAvailable())
        return {};
    return weakly([](AppDelegate& self) { self.m_updater.checkForUpdates(); });
}

void AppDelegate::toggleLayout()
{
    m_layoutOverlay->toggle(*m_model);
}
