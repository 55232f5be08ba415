#pragma once

#include "XdgEnvironment.h"

#include "Ports/LoginItemPort.h"

#include <QString>

#include <optional>

// Starting the application at login through XDG autostart: an entry in $XDG_CONFIG_HOME/autostart that
// runs this program. The file is the state; nothing else remembers it.
class XdgLoginItem : public LoginItemPort {
public:
    // program is the executable to start, desktopId names the autostart file (without ".desktop").
    XdgLoginItem(QString desktopId, QString program, XdgEnvironment environment = XdgEnvironment());

    QString filePath() const;
    // Writes or removes the entry; the error's description when that fails.
    std::optional<QString> set(bool enabled) const override;
    // On when the entry exists and is not marked Hidden, which is how a session's settings switch it off.
    bool isEnabled() const override;

private:
    QString m_desktopId;
    QString m_program;
    XdgEnvironment m_environment;
};
