#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Jumplet's GNOME Shell extension as the program carries it, and where it goes. GNOME 45 changed the
// extension format to ES modules, so what is written depends on the shell's version: from 45 the module
// entry point as it is, before 45 the legacy entry point, and the shared code as a plain script.
namespace GnomeShellExtensionFiles {

inline constexpr const char* uuid = "jumplet@jumplet.github.io";

struct File {
    QString name;
    QByteArray bytes;
};

// The files of the extension for a shell of this major version.
QList<File> forShell(int shellMajorVersion);

// The extension's folder among the user's and the system's data folders (XDG_DATA_HOME, then XDG_DATA_DIRS,
// given as their applications folders), or empty when no folder has it.
QString installedFolder(const QStringList& applicationFolders);

// Writes the files into the user's folder (XDG_DATA_HOME's gnome-shell/extensions/<uuid>) unless they are
// there already as they would be written; the error, if any.
std::optional<QString> installForUser(const QString& dataHome, int shellMajorVersion);

} // namespace GnomeShellExtensionFiles
