#include "MenuBarController.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "MainMenu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMenuBarController, "MenuBarController")

namespace {

// A single "&" would turn the next letter of a profile's name into a mnemonic.
QString menuText(QString text)
{
    return text.replace(u'&', u"&&"_s);
}

} // namespace

MenuBarController::MenuBarController(AppModel& model, Actions actions, TrayProbe isTrayAvailable,
                                     QObject* parent)
    : QObject(parent), m_model(model), m_actions(std::move(actions)),
      m_isTrayAvailable(std::move(isTrayAvailable)), m_menu(std::make_unique<QMenu>())
{
    // Exactly one profile is active, so the style shows the profiles as one choice.
    m_profileItems = new QActionGroup(m_menu.get());
    // StatusNotifierItem hosts read the menu over D-Bus and may never ask it to show: it is built now and
    // again whenever what it shows changes, and once more just before it opens.
    rebuildMenu();
    for (auto changed :
         {&AppModel::profilesChanged, &AppModel::activeProfileChanged, &AppModel::menuKeyChanged,
          &AppModel::layoutKeyChanged, &AppModel::isHyperKeyEnabledChanged})
        // Queued: a change may come from one of the menu's own items, which must outlive its signal.
        connect(&m_model, changed, this, &MenuBarController::rebuildMenu, Qt::QueuedConnection);
    connect(m_menu.get(), &QMenu::aboutToShow, this, &MenuBarController::rebuildMenu);
    // Every widget hears of a theme change; the menu is one that always exists.
    m_menu->installEventFilter(this);
    m_trayRetry.setInterval(std::chrono::seconds(5));
    connect(&m_trayRetry, &QTimer::timeout, this, &MenuBarController::retryInstall);
}

MenuBarController::~MenuBarController()
{
    delete m_item;
}

void MenuBarController::setTrayRetry(std::chrono::milliseconds interval, int attempts)
{
    m_trayRetry.setInterval(interval);
    m_retryAttemptsLeft = attempts;
}

void MenuBarController::show()
{
    if (m_item != nullptr || m_trayRetry.isActive())
        return;
    if (m_isTrayAvailable()) {
        install();
        return;
    }
    qCInfo(lcMenuBarController) << "the session has no system tray; looking for one for a minute";
    m_trayRetry.start();
}

void MenuBarController::retryInstall()
{
    if (m_isTrayAvailable()) {
        m_trayRetry.stop();
        install();
        return;
    }
    if (--m_retryAttemptsLeft <= 0) {
        m_trayRetry.stop();
        qCInfo(lcMenuBarController) << "no system tray appeared; Jumplet opens its window at each start";
    }
}

void MenuBarController::install()
{
    m_item = new QSystemTrayIcon();
    m_item->setContextMenu(m_menu.get());
    updateIcon();
    // A click on the item opens the window, as elsewhere on Linux desktops; the menu is on the other button.
    connect(m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_actions.openMainWindow();
    });
    m_item->show();
    qCInfo(lcMenuBarController) << "tray item installed";
    emit installed();
}

void MenuBarController::setHyperKeyHeld(bool held)
{
    if (m_marks.hyperKeyHeld == held)
        return;
    m_marks.hyperKeyHeld = held;
    updateIcon();
    emit marksChanged();
}

void MenuBarController::setSecureInputBlocked(bool blocked)
{
    if (m_marks.secureInputBlocked == blocked)
        return;
    m_marks.secureInputBlocked = blocked;
    updateIcon();
    emit marksChanged();
}

QIcon MenuBarController::icon() const
{
    return TrayIcon::icon(m_marks);
}

QString MenuBarController::toolTip() const
{
    return AppCopy::text(m_marks.secureInputBlocked ? "menuBar.secureInputTooltip" : "menuBar.tooltip");
}

void MenuBarController::updateIcon()
{
    // The marks are kept before the item exists, so an item installed late shows them at once.
    if (m_item == nullptr)
        return;
    m_item->setIcon(icon());
    m_item->setToolTip(toolTip());
}

bool MenuBarController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        updateIcon();
    return QObject::eventFilter(watched, event);
}

void MenuBarController::rebuildMenu()
{
    m_menu->clear();

    const QUuid activeID = m_model.activeProfile().id;
    for (const Profile& profile : m_model.profiles()) {
        QAction* item = m_menu->addAction(menuText(profile.name));
        m_profileItems->addAction(item);
        item->setCheckable(true);
        item->setChecked(profile.id == activeID);
        item->setData(QVariant::fromValue(profile.id));
        connect(item, &QAction::triggered, this, [this, item] {
            const QVariant id = item->data();
            if (id.typeId() == QMetaType::QUuid)
                m_model.switchToProfile(id.value<QUuid>());
        });
    }
    m_menu->addSeparator();

    const auto hyperShortcut = [this](const std::optional<BoundKey>& key) -> std::optional<QString> {
        if (!key || !m_model.isHyperKeyEnabled())
            return std::nullopt;
        return AppCopy::text("menuBar.hyperShortcut").arg(key->label);
    };
    addShortcutItem(AppCopy::text("menuBar.showApp"), hyperShortcut(m_model.menuKey()),
                    m_actions.openMainWindow);
    addShortcutItem(AppCopy::text("menuBar.showCheatSheet"), hyperShortcut(m_model.layoutKey()),
                    m_actions.showCheatSheet);
    addShortcutItem(AppCopy::text("menuBar.openSettings"), std::nullopt, m_actions.openSettings);
    addShortcutItem(AppCopy::text("menuBar.about"), std::nullopt, m_actions.openAbout);
    if (m_actions.checkForUpdates)
        addShortcutItem(AppCopy::text("menu.checkForUpdates"), std::nullopt, m_actions.checkForUpdates);
    m_menu->addSeparator();

    // Only shown: the item has no shortcut of its own, as the tray menu is not focused while typing.
    addShortcutItem(AppCopy::text("menu.quit").arg(u"Jumplet"_s),
                    MainMenu::quitKey().toString(QKeySequence::NativeText), &QCoreApplication::quit);
}

void MenuBarController::addShortcutItem(const QString& title, const std::optional<QString>& shortcut,
                                        const std::function<void()>& action)
{
    // QMenu puts the text after a tab into the shortcut column, right-aligned.
    QAction* item = m_menu->addAction(shortcut ? menuText(title) % u'\t' % *shortcut : menuText(title));
    connect(item, &QAction::triggered, this, [action] { action(); });
}
