#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class ProcessRunner;

// The XKB options ("caps:escape", "ctrl:nocaps", ...) that the user's desktop applies, read from wherever
// that desktop keeps them: GNOME's settings, KDE's kxkbrc, the environment wlroots compositors read, and the
// X server's rules property. Every source that applies is read, since any of them may remap Caps Lock.
class SessionKeyboardOptions {
public:
    SessionKeyboardOptions(ProcessRunner& runner, QProcessEnvironment environment);

    QStringList read() const;

    // "['caps:escape', 'compose:ralt']" as gsettings prints a string list; "@as []" when it is empty.
    static QStringList parseGSettingsList(const QByteArray& output);
    // The "options:" line of `setxkbmap -query`.
    static QStringList parseSetxkbmapQuery(const QByteArray& output);

private:
    QStringList readGnome() const;
    QStringList readKde() const;
    QStringList readX11() const;

    ProcessRunner& m_runner;
    QProcessEnvironment m_environment;
};
