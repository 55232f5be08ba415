#pragma once

#include "AppIdentity.h"
#include "DesktopEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

class XdgEnvironment;

// An installed application: a desktop entry of type Application that can be started.
class XdgApplication {
public:
    // The entry the ID names (without ".desktop"), read anew; nothing when there is none or it is no
    // application (another type, deleted with Hidden, no Name, neither Exec nor D-Bus activation).
    static std::optional<XdgApplication> find(const XdgEnvironment& environment, const QString& desktopId);
    static std::optional<XdgApplication> fromFile(const QString& desktopId, const QString& path);

    const QString& desktopId() const { return m_desktopId; }
    const QString& path() const { return m_path; }
    const DesktopEntry& entry() const { return m_entry; }

    QString name(const QStringList& localeKeys) const;
    // Whether menus list it here: not NoDisplay, shown on the current desktop, its TryExec installed.
    bool isListed(const XdgEnvironment& environment) const;
    AppIdentity identity() const;

private:
    XdgApplication(QString desktopId, QString path, DesktopEntry entry);

    QString m_desktopId;
    QString m_path;
    DesktopEntry m_entry;
};
