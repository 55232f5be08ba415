#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The session's settings that decide which desktop entries exist and how they read: the XDG folders, the
// current desktop, the messages locale and PATH. Given explicitly so tests can point them at fixture trees.
class XdgEnvironment {
public:
    explicit XdgEnvironment(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    const QProcessEnvironment& processEnvironment() const { return m_environment; }

    QString configHome() const;
    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS with /applications, most important first.
    QStringList applicationFolders() const;
    // The desktop-file ID's entry: the first folder that has it decides. Empty when none has it.
    QString desktopEntryFile(const QString& desktopFileId) const;
    // $XDG_CURRENT_DESKTOP, a colon-separated list such as "ubuntu:GNOME".
    const QStringList& currentDesktops() const { return m_currentDesktops; }
    // The keys localised values are looked up under, from LC_ALL, LC_MESSAGES or LANG.
    const QStringList& localeKeys() const { return m_localeKeys; }
    // An absolute path as it is, a bare name searched in PATH; empty when it is not an executable file.
    QString findExecutable(const QString& program) const;

private:
    // The variable when it holds an absolute path, else the fallback: relative paths are to be ignored.
    QString absoluteFolder(const QString& variable, const QString& fallback) const;

    QProcessEnvironment m_environment;
    // Read once: a scan asks for them for every entry.
    QStringList m_currentDesktops;
    QStringList m_localeKeys;
    QStringList m_path;
};
