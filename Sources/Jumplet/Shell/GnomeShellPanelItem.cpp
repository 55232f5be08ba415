/*
 * Offers the tray's state and menu on the session bus for the GNOME Shell extension. publish
 * registers the object and the well-known name and reads whether the extension's name has an
 * owner; after that the service watcher keeps m_shown current and emits shownChanged. State, Menu
 * and Activate read or act on the MenuBarController's menu once the caller is known to be GNOME
 * Shell. StateChanged is forwarded from the controller's marksChanged, so the extension knows to
 * ask for State again.
 */
#include "GnomeShellPanelItem.h"

#include "MenuBarController.h"

#include <QAction>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QMenu>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcGnomeShellPanelItem, "GnomeShellPanelItem")

const QString GnomeShellPanelItem::serviceName = u"io.github.jumplet.Jumplet"_s;
const QString GnomeShellPanelItem::objectPath = u"/io/github/jumplet/Jumplet/PanelItem"_s;

namespace {

// The name Jumplet's extension owns while GNOME Shell runs it.
const QString extensionService = u"io.github.jumplet.Shell"_s;

} // namespace

// Marshalled as a structure of three strings and a bool in this field order; the reading operator
// below keeps the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const GnomeShellPanelItem::MenuItem& item)
{
    argument.beginStructure();
    argument << item.id << item.label << item.shortcut << item.checked;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, GnomeShellPanelItem::MenuItem& item)
{
    argument.beginStructure();
    argument >> item.id >> item.label >> item.shortcut >> item.checked;
    argument.endStructure();
    return argument;
}

GnomeShellPanelItem::GnomeShellPanelItem(MenuBarController& menuBar, const QDBusConnection& bus,
                                         QObject* parent)
    : QObject(parent), m_menuBar(menuBar), m_bus(bus),
      m_extension(
          new QDBusServiceWatcher(extensionService, bus, QDBusServiceWatcher::WatchForOwnerChange, this))
{
    // Both the struct and its list are registered so Menu's result can travel as an array of
    // structures.
    qDBusRegisterMetaType<MenuItem>();
    qDBusRegisterMetaType<QList<MenuItem>>();
    connect(&m_menuBar, &MenuBarController::marksChanged, this, &GnomeShellPanelItem::StateChanged);
    connect(m_extension, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // Only a flip of shown is reported: a name passing straight from one owner to
                // another keeps it true and emits nothing.
                if (m_shown == !newOwner.isEmpty())
                    return;
                m_shown = !newOwner.isEmpty();
                emit shownChanged();
            });
}

bool GnomeShellPanelItem::publish()
{
    // Only Q_SCRIPTABLE members are exported, so shownChanged stays off the bus.
    if (!m_bus.registerObject(objectPath, this,
                              QDBusConnection::ExportScriptableSlots |
                                  QDBusConnection::ExportScriptableSignals) ||
        !m_bus.registerService(serviceName)) {
        qCWarning(lcGnomeShellPanelItem, "cannot offer the top bar item on the session bus: %s",
                  qUtf8Printable(m_bus.lastError().message()));
        return false;
    }
    // The watcher reports only changes, so an extension already running at publish time is found
    // here.
    m_shown = m_bus.interface()->isServiceRegistered(extensionService);
    return true;
}

// Hyper-held is the call's result, and secure-input state and the tooltip are its output
// arguments. A refused caller gets the AccessDenied error reply.
bool GnomeShellPanelItem::State(bool& secureInputBlocked, QString& toolTip)
{
    if (!isCallerGnomeShell())
        return false;
    secureInputBlocked = m_menuBar.marks().secureInputBlocked;
    toolTip = m_menuBar.toolTip();
    return m_menuBar.marks().hyperKeyHeld;
}

QList<GnomeShellPanelItem::MenuItem> GnomeShellPanelItem::Menu()
{
    QList<MenuItem> items;
    if (!isCallerGnomeShell())
        return items;
    QMenu* menu = m_menuBar.menu();
    // Emitted by hand so whatever refreshes the menu on opening runs first, and the listed texts
    // and checks are current.
    emit menu->aboutToShow();
    const QList<QAction*> actions = menu->actions();
    // The id is the action's index in the menu, which Activate looks up again: the third entry
    // gets "2". Separators become a default MenuItem with an empty id.
    for (qsizetype index = 0; index < actions.size(); ++index) {
        const QAction* action = actions.at(index);
        if (action->isSeparator()) {
            items.append(MenuItem{});
            continue;
        }
        // The tray's texts escape & for mnemonics and carry the shortcut after a tab.
        const QString text = action->text();
        // For "Save && Quit\tCtrl+Q" the label is "Save & Quit" and the shortcut "Ctrl+Q"; text
        // without a tab gives an empty shortcut.
        items.append(MenuItem{QString::number(index), text.section(u'\t', 0, 0).replace(u"&&"_s, u"&"_s),
                              text.section(u'\t', 1), action->isChecked()});
    }
    return items;
}

void GnomeShellPanelItem::Activate(const QString& id)
{
    if (!isCallerGnomeShell())
        return;
    bool isIndex = false;
    const int index = id.toInt(&isIndex);
    const QList<QAction*> actions = m_menuBar.menu()->actions();
    // Non-numbers, indexes outside the menu and separators are ignored. An index means something
    // only against the menu as it stood when Menu was last read.
    if (!isIndex || index < 0 || index >= actions.size() || actions.at(index)->isSeparator())
        return;
    // At once: the shell reads the menu again as it closes, which replaces these actions. Every action only
    // opens a window or posts the quit, so the shell's call is not held.
    actions.at(index)->trigger();
}

bool GnomeShellPanelItem::isCallerGnomeShell()
{
    // A call made in-process, not through D-Bus, is let through.
    if (!calledFromDBus())
        return true;
    // The caller's unique bus name is compared with the current owner of org.gnome.Shell; while
    // nothing owns that name the owner comes back empty and matches no caller.
    const QString shell = m_bus.interface()->serviceOwner(u"org.gnome.Shell"_s);
    if (message().service() == shell)
        return true;
    sendErrorReply(QDBusError::AccessDenied, u"only GNOME Shell shows Jumplet's top bar item"_s);
    return false;
}
