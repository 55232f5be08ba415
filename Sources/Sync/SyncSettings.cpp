/*
 * Reads the sync mode and custom folder from the preferences on every call and turns them into
 * data folders through SyncLocations. apply() stores the new settings first, then copies the
 * portable files between the old and new portable folders on a thread-pool thread. It continues on
 * the application object's thread to put the previous settings back when copying failed. m_switch
 * holds the last switch, so a second one is refused while it runs. carry and bringBack are static,
 * so the background task touches no member.
 */
#include "SyncSettings.h"

#include "Ports/UserDefaults.h"
#include "Storage/FolderCopy.h"
#include "Storage/SetAsideName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

const QString modeKey = u"syncMode"_s;
const QString folderKey = u"syncFolderPath"_s;

// The same folder however it is spelled: through a link, with a trailing slash or "..".
bool isSameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so two missing folders match only
    // when spelled identically.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return a == b || (!canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath());
}

void restore(UserDefaults& defaults, const QString& key, const std::optional<QString>& value)
{
    // A key that was absent before the switch is removed rather than set to an empty string.
    if (value)
        defaults.setString(key, *value);
    else
        defaults.remove(key);
}

} // namespace

SyncSettings::SyncSettings(std::shared_ptr<UserDefaults> defaults, QString folderName,
                           QStringList portableFileNames, QString localDirEnvKey, QString portableDirEnvKey,
                           QHash<QString, QString> environment, std::optional<QString> cloudDriveRoot)
    : m_defaults(std::move(defaults)), m_folderName(std::move(folderName)),
      m_portableFileNames(std::move(portableFileNames)), m_localDirEnvKey(std::move(localDirEnvKey)),
      m_portableDirEnvKey(std::move(portableDirEnvKey)), m_environment(std::move(environment)),
      m_cloudDriveRoot(std::move(cloudDriveRoot))
{
}

SyncMode SyncSettings::mode() const
{
    // A missing or unknown stored name falls back to off.
    return SyncModes::fromRawValue(m_defaults->string(modeKey).value_or(QString())).value_or(SyncMode::off);
}

std::optional<QString> SyncSettings::customFolder() const
{
    return m_defaults->string(folderKey);
}

bool SyncSettings::isAvailable() const
{
    switch (mode()) {
    case SyncMode::off:
        return true;
    case SyncMode::iCloud:
        // Only the drive's presence is checked here; the data folder inside it is created by
        // directory() when the mode is used.
        return m_cloudDriveRoot && QFileInfo(*m_cloudDriveRoot).isDir();
    case SyncMode::custom: {
        const auto folder = customFolder();
        return folder && SyncLocations::isUsable(*folder);
    }
    }
    return false;
}

std::optional<QString> SyncSettings::syncDirectory() const
{
    return directory(mode(), customFolder());
}

QStringList SyncSettings::files(SyncMode mode, const std::optional<QString>& folder) const
{
    // A folder passed in overrides the stored custom folder for this lookup only and is never
    // stored. For iCloud the lookup creates the data folder in the drive.
    const auto directory = this->directory(mode, folder ? folder : customFolder());
    QStringList names;
    if (!directory)
        return names;
    for (const QString& name : m_portableFileNames) {
        if (FolderCopy::exists(QDir(*directory).filePath(name)))
            names.append(name);
    }
    return names;
}

QFuture<SyncOutcome> SyncSettings::apply(SyncMode mode, const std::optional<QString>& folder, SyncStart start)
{
    // Taken before anything is stored, so it names the folders of the old settings.
    const SyncLocations current = locations();
    // A second copy running beside the first would read a folder the first is replacing.
    if (isSwitching())
        return QtFuture::makeReadyFuture(SyncOutcome{current, u"another switch is still copying"_s});

    // Kept as optionals so that restore() can tell a missing key from a stored one.
    const std::optional<QString> previousMode = m_defaults->string(modeKey);
    const std::optional<QString> previousFolder = m_defaults->string(folderKey);
    m_defaults->setString(modeKey, SyncModes::rawValue(mode));
    if (folder)
        m_defaults->setString(folderKey, *folder);
    // Recomputed from the settings just stored; an unusable custom folder or a missing drive makes
    // portable fall back to the local folder.
    const SyncLocations next = locations();
    // Copying a folder onto itself would set aside or delete the only copy.
    if (isSameFolder(next.portable, current.portable))
        return QtFuture::makeReadyFuture(SyncOutcome{next, std::nullopt});

    // Copied into the lambda so the background task reads no member of this object.
    const QStringList names = m_portableFileNames;
    QFuture<SyncOutcome> outcome =
        QtConcurrent::run([mode, start, current, next, names] {
            // Choosing off copies back from the old sync folder into the local one; any other mode
            // carries files out to the new folder.
            const std::optional<QString> failure = mode == SyncMode::off
                                                       ? bringBack(current.portable, next.portable, names)
                                                       : carry(start, current.portable, next.portable, names);
            // On failure the outcome names the current folders, which match the settings the
            // continuation puts back.
            return failure ? SyncOutcome{current, failure} : SyncOutcome{next, std::nullopt};
        })
            .then(QCoreApplication::instance(),
                  [defaults = m_defaults, previousMode, previousFolder](SyncOutcome outcome) {
                      // The old folders stay in use, so the settings must name them again.
                      if (outcome.failure) {
                          restore(*defaults, modeKey, previousMode);
                          restore(*defaults, folderKey, previousFolder);
                      }
                      return outcome;
                  });
    // Held as QFuture<void>, so isSwitching() waits for the continuation as well as the copy.
    m_switch = outcome;
    return outcome;
}

std::optional<QString> SyncSettings::carry(SyncStart start, const QString& from, const QString& to,
                                           const QStringList& portableFileNames)
{
    for (const QString& name : portableFileNames) {
        const QString source = QDir(from).filePath(name);
        const QString target = QDir(to).filePath(name);
        // Names absent in the old folder are skipped, and the target's copy stays untouched.
        if (!FolderCopy::exists(source))
            continue;
        std::optional<QString> setAside;
        if (FolderCopy::exists(target)) {
            // adoptCloud keeps what the destination already holds, so an existing target is not
            // replaced.
            if (start == SyncStart::adoptCloud)
                continue;
            // Otherwise the existing target gets a set-aside name, which is passed to
            // FolderCopy::replace with the copy.
            setAside = SetAsideName::forPath(target);
        }
        if (auto failure = FolderCopy::replace(source, target, setAside))
            return failure;
    }
    return std::nullopt;
}

std::optional<QString> SyncSettings::bringBack(const QString& from, const QString& to,
                                               const QStringList& portableFileNames)
{
    for (const QString& name : portableFileNames) {
        const QString source = QDir(from).filePath(name);
        if (!FolderCopy::exists(source))
            continue;
        // Unlike carry, no set-aside name is given, and SyncStart plays no part here.
        if (auto failure = FolderCopy::replace(source, QDir(to).filePath(name)))
            return failure;
    }
    return std::nullopt;
}

std::optional<QString> SyncSettings::directory(SyncMode mode,
                                               const std::optional<QString>& customFolder) const
{
    switch (mode) {
    case SyncMode::off:
        return std::nullopt;
    case SyncMode::iCloud:
        // cloudDirectory creates folderName inside the drive when the drive exists.
        return m_cloudDriveRoot ? SyncLocations::cloudDirectory(*m_cloudDriveRoot, m_folderName)
                                : std::nullopt;
    case SyncMode::custom:
        // isUsable already requires an existing folder, so ensure only hands back the path here.
        if (customFolder && SyncLocations::isUsable(*customFolder))
            return SyncLocations::ensure(*customFolder);
        return std::nullopt;
    }
    return std::nullopt;
}

SyncLocations SyncSettings::locations() const
{
    return SyncLocations::standard(m_folderName, syncDirectory(), m_localDirEnvKey, m_portableDirEnvKey,
                                   m_environment);
}
