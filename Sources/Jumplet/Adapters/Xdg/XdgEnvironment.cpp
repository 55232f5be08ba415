/*
 * Turns a captured process environment into the folder lists, desktop names, locale keys and PATH
 * that the desktop-entry code needs. The constructor splits the list-valued variables once.
 * desktopEntryFile searches the application folders in order through findInFolder, which maps
 * dashes in an ID back to subfolders.
 */
#include "XdgEnvironment.h"

#include "DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Desktop-file IDs stand for their folder path with "/" turned into "-", so "kde-okular" may be
// kde/okular.desktop: every "-" after which a matching subfolder exists is tried.
QString findInFolder(const QString& folder, const QString& rest)
{
    const QString file = folder + u'/' + rest;
    if (QFileInfo(file).isFile())
        return file;
    // A leading dash is skipped, as it would name an empty subfolder. Dashes are tried left to
    // right, each recursing into the next level. For example, "kde-okular.desktop" first checks
    // the whole name, then kde/okular.desktop.
    for (qsizetype dash = rest.indexOf(u'-'); dash > 0; dash = rest.indexOf(u'-', dash + 1)) {
        const QString name = rest.first(dash);
        const QString subfolder = folder + u'/' + name;
        // An ID such as "..-passwd" must not climb out of the folder.
        if (name != "."_L1 && name != ".."_L1 && QFileInfo(subfolder).isDir()) {
            const QString found = findInFolder(subfolder, rest.sliced(dash + 1));
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

} // namespace

XdgEnvironment::XdgEnvironment(QProcessEnvironment environment)
    : m_environment(std::move(environment)),
      m_currentDesktops(m_environment.value(u"XDG_CURRENT_DESKTOP"_s).split(u':', Qt::SkipEmptyParts)),
      m_path(m_environment.value(u"PATH"_s).split(u':', Qt::SkipEmptyParts))
{
    // The first non-empty variable of these decides, in the POSIX order of precedence; with none
    // set, the keys stay empty.
    for (const QString& variable : {u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANG"_s}) {
        const QString value = m_environment.value(variable);
        if (!value.isEmpty()) {
            m_localeKeys = DesktopEntry::localeKeys(value);
            break;
        }
    }
}

QString XdgEnvironment::absoluteFolder(const QString& variable, const QString& fallback) const
{
    const QString value = m_environment.value(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QString XdgEnvironment::configHome() const
{
    return absoluteFolder(u"XDG_CONFIG_HOME"_s, m_environment.value(u"HOME"_s) + u"/.config"_s);
}

QStringList XdgEnvironment::applicationFolders() const
{
    // The data home comes first so that the user's entries override system ones; a relative or
    // empty XDG_DATA_HOME falls back to $HOME/.local/share.
    QStringList folders{
        absoluteFolder(u"XDG_DATA_HOME"_s, m_environment.value(u"HOME"_s) + u"/.local/share"_s)};
    QStringList dataDirs;
    for (const QString& folder : m_environment.value(u"XDG_DATA_DIRS"_s).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            dataDirs.append(QDir::cleanPath(folder));
    }
    // An unset, empty or all-relative XDG_DATA_DIRS gives the standard default folders.
    if (dataDirs.isEmpty())
        dataDirs = {u"/usr/local/share"_s, u"/usr/share"_s};
    folders.append(dataDirs);
    for (QString& folder : folders)
        folder += u"/applications"_s;
    // removeDuplicates keeps the first occurrence, so a folder listed twice keeps its higher rank.
    folders.removeDuplicates();
    return folders;
}

QString XdgEnvironment::desktopEntryFile(const QString& desktopFileId) const
{
    // An ID containing "/" is refused, so it cannot name a path; subfolders are reached only
    // through dashes.
    if (!desktopFileId.endsWith(".desktop"_L1) || desktopFileId.contains(u'/'))
        return {};
    for (const QString& folder : applicationFolders()) {
        const QString found = findInFolder(folder, desktopFileId);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString XdgEnvironment::findExecutable(const QString& program) const
{
    if (program.contains(u'/')) {
        const QFileInfo file(program);
        // A program given with a slash must be absolute; a relative one such as bin/foo is refused
        // rather than resolved against the working directory.
        return file.isAbsolute() && file.isFile() && file.isExecutable() ? program : QString();
    }
    // With no folders Qt would search its own process's PATH instead.
    if (program.isEmpty() || m_path.isEmpty())
        return {};
    return QStandardPaths::findExecutable(program, m_path);
}
