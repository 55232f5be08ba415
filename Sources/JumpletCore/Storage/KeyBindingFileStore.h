#pragma once

#include "Ports/KeyBindingStorePort.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QFileSystemWatcher;
class QTimer;

// The bindings of one profile as one JSON file per key, "<key code>.json", in one folder, watched for
// changes made by anyone else (another machine through a synchronised folder, or this application).
// Unreadable files are skipped and never modified; any other file is no binding, and a copy a
// synchronisation service made of a key's file ("14.sync-conflict-….json", "14 (conflicted copy ….json")
// is reported as a conflict.
class KeyBindingFileStore : public QObject, public KeyBindingStorePort {
    Q_OBJECT

public:
    // How the store learns of changes that bring no file-system event: another machine's change to a folder
    // on a network file system. Tests play such a folder through it.
    struct ChangePolling {
        // statfs's f_type of a folder, or nothing when it cannot be read.
        std::function<std::optional<qint64>(const QString& folder)> fileSystemType;
        // What polling compares; it changes whenever a file of the folder does.
        std::function<QByteArray(const QString& folder)> fingerprint;
        std::chrono::milliseconds interval{0};

        // statfs, and the names, sizes, times and inodes of the folder's files, every three seconds.
        static ChangePolling system();
    };

    // Creates the folder when missing; a failure shows up later as an empty folder.
    explicit KeyBindingFileStore(const QString& folder, QObject* parent = nullptr);
    KeyBindingFileStore(const QString& folder, ChangePolling polling, QObject* parent = nullptr);

    QList<KeyBinding> load() override;
    QList<KeyBindingConflict> conflicts() const override { return m_conflicts; }
    Outcome save(const QList<KeyBinding>& changed) override;
    Outcome remove(PhysicalKeyCode keyCode) override;
    Outcome keep(const KeyBindingConflict& conflict, const QString& fileName) override;

    std::function<void()> onExternalChange() const override;
    void setOnExternalChange(std::function<void()> callback) override;

    // Whether the watch also compares the folder every few seconds.
    bool polls() const { return m_poll != nullptr; }

    // NFS, SMB, CIFS and FUSE (sshfs, rclone): another machine's change reaches no inotify watch.
    static bool isNetworkFileSystem(qint64 fileSystemType);
    // The key code a file name gives a key's own file: its decimal digits, as the store writes them.
    static std::optional<PhysicalKeyCode> keyCodeOfName(const QString& fileName);
    // The key code of the file a name looks like a synchronisation service's copy of: the code, then a
    // separator, as in "14.sync-conflict-….json" or "14 (Case Conflict).json".
    static std::optional<PhysicalKeyCode> keyCodeOfCopyName(const QString& fileName);

private:
    QString fileName(PhysicalKeyCode keyCode) const;
    QString fileFor(PhysicalKeyCode keyCode) const;
    QString path(const QString& fileName) const;
    bool isChangedElsewhere(const QString& fileName) const;
    bool removeFile(PhysicalKeyCode keyCode);
    bool moveAside(const QString& fileName);
    void rearmWatch();
    void watchFiles();
    void notifyChange();

    QString m_folder;
    ChangePolling m_polling;
    // What each file held when the store last read or wrote it; a missing name was missing.
    QHash<QString, QByteArray> m_seen;
    QList<KeyBindingConflict> m_conflicts;
    QFileSystemWatcher* m_watch = nullptr;
    QTimer* m_poll = nullptr;
    QByteArray m_polledFingerprint;
    std::function<void()> m_onExternalChange;
};
