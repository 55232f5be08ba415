#pragma once

#include "SyncLocations.h"
#include "SyncMode.h"
#include "SyncOutcome.h"
#include "SyncStart.h"

#include <QFuture>
#include <QHash>
#include <QStringList>

#include <memory>

class UserDefaults;

// The synchronisation settings ("syncMode", "syncFolderPath" in the preferences) and the switch between
// folders. Every property reads the preferences afresh; nothing is cached. Files are only ever copied, and
// one switch runs at a time.
class SyncSettings {
public:
    // environment holds the overrides of the data folders (localDirEnvKey, portableDirEnvKey);
    // cloudDriveRoot is the platform's cloud drive, which SyncMode::iCloud uses, or nothing where it has
    // none.
    SyncSettings(std::shared_ptr<UserDefaults> defaults, QString folderName, QStringList portableFileNames,
                 QString localDirEnvKey, QString portableDirEnvKey, QHash<QString, QString> environment,
                 std::optional<QString> cloudDriveRoot);

    QString folderName() const { return m_folderName; }
    QStringList portableFileNames() const { return m_portableFileNames; }
    QString localDirEnvKey() const { return m_localDirEnvKey; }
    QString portableDirEnvKey() const { return m_portableDirEnvKey; }

    SyncMode mode() const;
    std::optional<QString> customFolder() const;
    bool isAvailable() const;
    // The portable folder of the stored mode, or nothing when that mode's folder is missing or unusable.
    std::optional<QString> syncDirectory() const;

    // The names of portableFileNames present in the folder the mode would use; folder defaults to the stored
    // custom folder.
    QStringList files(SyncMode mode, const std::optional<QString>& folder) const;

    // The folders in use under the stored settings.
    SyncLocations locations() const;

    // Stores the settings at once, then copies between the old and new portable folders on a background
    // thread; the future gives the new folders on the main thread when the copying is done. When the copying
    // fails, the settings return to what they were before they are handed back. Refused, with nothing stored,
    // while an earlier switch is still copying. The future finishes on the main thread's event loop, so the
    // main thread continues it rather than waiting on it.
    QFuture<SyncOutcome> apply(SyncMode mode, const std::optional<QString>& folder, SyncStart start);
    bool isSwitching() const { return !m_switch.isFinished(); }

    // Each returns why it failed, or nothing; what it had carried before the failure stays.
    static std::optional<QString> carry(SyncStart start, const QString& from, const QString& to,
                                        const QStringList& portableFileNames);
    static std::optional<QString> bringBack(const QString& from, const QString& to,
                                            const QStringList& portableFileNames);

private:
    std::optional<QString> directory(SyncMode mode, const std::optional<QString>& customFolder) const;

    std::shared_ptr<UserDefaults> m_defaults;
    QString m_folderName;
    QStringList m_portableFileNames;
    QString m_localDirEnvKey;
    QString m_portableDirEnvKey;
    QHash<QString, QString> m_environment;
    std::optional<QString> m_cloudDriveRoot;
    QFuture<void> m_switch = QtFuture::makeReadyFuture();
};
