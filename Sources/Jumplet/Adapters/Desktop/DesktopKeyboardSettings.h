#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

// Where the user of this desktop removes an XKB option that takes Caps Lock: GNOME's and KDE Plasma's own
// keyboard settings, or elsewhere the one command that leaves the other options in place: GNOME's settings
// key, sway's input command, or the X server's options.
class DesktopKeyboardSettings {
public:
    // The path of an installed program by name, empty when it is not installed.
    using FindProgram = std::function<QString(const QString& name)>;

    DesktopKeyboardSettings(QProcessEnvironment environment, FindProgram findProgram);

    // The program and its arguments that open the settings; empty where this desktop has none installed.
    QStringList openCommand() const;
    // A command for the user's terminal that removes `removed` from the session's `options`.
    QString removalCommand(const QStringList& options, const QStringList& removed) const;

private:
    bool isDesktop(const QString& name) const;

    QProcessEnvironment m_environment;
    FindProgram m_findProgram;
};
