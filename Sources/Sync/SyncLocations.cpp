/*
 * Resolves the local and portable data folders from environment overrides, the chosen sync folder
 * and the platform's data location, and creates them. Also builds and checks the cloud and
 * user-picked folders that the sync settings offer.
 */
#include "SyncLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString absolute(const QString& path)
{
    // A relative override such as "data/../x" read in /home/u becomes /home/u/x, because cleanPath
    // drops the "..".
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

SyncLocations SyncLocations::standard(const QString& folderName, const std::optional<QString>& syncDirectory,
                                      const QString& localDirEnvKey, const QString& portableDirEnvKey,
                                      const QHash<QString, QString>& environment)
{
    const QString local = environment.contains(localDirEnvKey) ? absolute(environment.value(localDirEnvKey))
                                                               : applicationSupport(folderName);
    // Without a portable override or a sync folder, portable is the same folder as local.
    QString portable = local;
    // The portable override wins over syncDirectory even when a sync mode is chosen.
    if (environment.contains(portableDirEnvKey))
        portable = absolute(environment.value(portableDirEnvKey));
    else if (syncDirectory)
        portable = *syncDirectory;
    return SyncLocations{ensure(local), ensure(portable)};
}

QString SyncLocations::applicationSupport(const QString& folderName)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Every supported platform reports one; the home folder is the fallback should one not.
    return QDir(base.isEmpty() ? QDir::homePath() : base).filePath(folderName);
}

QString SyncLocations::ensure(const QString& folder)
{
    // The path comes back as given whether or not mkpath succeeded, so a caller that needs the
    // folder checks it with isUsable.
    QDir().mkpath(folder);
    return folder;
}

std::optional<QString> SyncLocations::cloudDirectory(const QString& root, const QString& folderName)
{
    const QDir drive(root);
    // An empty root would make QDir name the current folder, so it is refused before exists() is
    // asked.
    if (root.isEmpty() || !drive.exists())
        return std::nullopt;
    return ensure(drive.filePath(folderName));
}

bool SyncLocations::isUsable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.exists() && info.isDir() && info.isWritable();
}

QHash<QString, QString> SyncLocations::processEnvironment()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> result;
    for (const QString& key : environment.keys())
        result.insert(key, environment.value(key));
    return result;
}
