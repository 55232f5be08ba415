#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

class MenuBarController;
class QDBusServiceWatcher;

// The tray item's counterpart in GNOME Shell's top bar, which has no tray: Jumplet's extension shows an item
// with the same marks and menu while Jumplet offers this object on the session bus. Only GNOME Shell may
// read it or choose from the menu.
class GnomeShellPanelItem : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.jumplet.PanelItem")

public:
    static const QString serviceName;
    static const QString objectPath;

    // One line of the menu: an empty id is a separator, the shortcut is only shown.
    struct MenuItem {
        QString id;
        QString label;
        QString shortcut;
        bool checked = false;
    };

    GnomeShellPanelItem(MenuBarController& menuBar, const QDBusConnection& bus, QObject* parent = nullptr);

    // Offers the item on the bus; false when the name or the path cannot be had.
    bool publish();
    // Whether the top bar shows the item: Jumplet's extension runs.
    bool isShown() const { return m_shown; }

public slots:
    Q_SCRIPTABLE bool State(bool& secureInputBlocked, QString& toolTip);
    // The menu as it is now, rebuilt from the model as the tray's is at each opening.
    Q_SCRIPTABLE QList<GnomeShellPanelItem::MenuItem> Menu();
    Q_SCRIPTABLE void Activate(const QString& id);

signals:
    Q_SCRIPTABLE void StateChanged();
    void shownChanged();

private:
    bool isCallerGnomeShell();

    MenuBarController& m_menuBar;
    QDBusConnection m_bus;
    QDBusServiceWatcher* m_extension;
    bool m_shown = false;
};

Q_DECLARE_METATYPE(GnomeShellPanelItem::MenuItem)

QDBusArgument& operator<<(QDBusArgument& argument, const GnomeShellPanelItem::MenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, GnomeShellPanelItem::MenuItem& item);
