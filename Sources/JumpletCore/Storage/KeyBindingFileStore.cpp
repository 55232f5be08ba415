/*
 * Keeps each key binding in its own file named after its key code, for example key 14 in
 * "14.json", and finds copies beside it, such as "14 (2).json", that differ from it. load reads
 * the folder, remembers a fingerprint of each file in m_seen, returns the bindings and collects
 * conflicts. save, remove and keep first compare each file they touch with its remembered
 * fingerprint and refuse when it has changed since, so load must run before them. Once a callback
 * is set, rearmWatch watches the folder and the files seen, adds timed polling on network file
 * systems, and reports changes through notifyChange.
 */
#include "KeyBindingFileStore.h"

#include "JSONFile.h"
#include "SetAsideName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <sys/stat.h>
#include <sys/vfs.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcKeyBindingFileStore, "KeyBindingFileStore")

namespace {

std::optional<KeyBinding> decodeBinding(const QJsonValue& value)
{
    return value.isObject() ? KeyBinding::fromJson(value.toObject()) : std::nullopt;
}

// The prefix keeps digests apart from readState's "unreadable" fingerprints, so a file that
// becomes unreadable never matches a remembered digest.
QByteArray digest(const QByteArray& bytes)
{
    return "sha256 " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A file as it is now: its bytes when it can be read, and what the store remembers of it.
struct FileState {
    QByteArray fingerprint; // empty when the file is missing
    // Absent when the file is missing or cannot be read.
    std::optional<QByteArray> bytes;
    // Why the file could not be read; empty otherwise.
    QString error;
};

FileState readState(const QString& path)
{
    const QFileInfo info(path);
    // A dangling link does not exist for QFileInfo but still holds the name. It goes on to
    // JSONFile::data and comes back unreadable rather than missing.
    if (!info.exists() && !info.isSymLink())
        return {};
    try {
        QByteArray bytes = JSONFile::data(path);
        return {digest(bytes), bytes, {}};
    } catch (const JSONFile::Error& error) {
        // Something else holds the name, or it grew too large: a change to it is still a change.
        return {"unreadable " + error.description().toUtf8(), std::nullopt, error.description()};
    }
}

// The digits of a key code as the store writes them: no sign, no leading zero, at most 65535.
std::optional<PhysicalKeyCode> keyCodeOfDigits(QStringView digits)
{
    // For example "0" and "65535" pass, while "", "07", "123456" and "65536" fail. The length
    // limit also keeps toUInt within its range.
    if (digits.isEmpty() || digits.size() > 5 || (digits.size() > 1 && digits.front() == u'0'))
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const uint value = digits.toUInt();
    if (value > 0xFFFF)
        return std::nullopt;
    return PhysicalKeyCode(value);
}

bool isJsonName(const QString& name)
{
    // Names starting with a dot are never bindings or copies.
    return name.endsWith(".json"_L1) && !name.startsWith(u'.');
}

} // namespace

// Polling as the platform offers it: the f_type from statfs names the file system, and the
// fingerprint sums up the folder's listing.
KeyBindingFileStore::ChangePolling KeyBindingFileStore::ChangePolling::system()
{
    ChangePolling polling;
    polling.fileSystemType = [](const QString& folder) -> std::optional<qint64> {
        struct statfs info {};
        // A failing statfs gives no type, and rearmWatch then does not poll.
        if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
            return std::nullopt;
        return qint64(info.f_type);
    };
    polling.fingerprint = [](const QString& folder) {
        QByteArray fingerprint;
        // Sorted by name, so an unchanged folder always gives the same bytes.
        const QStringList names = QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            struct stat info {};
            const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
            // lstat describes a link itself, not its target. An entry removed since the listing is
            // skipped.
            if (::lstat(path.constData(), &info) != 0)
                continue;
            // Inode, size, and modification and status-change times to the nanosecond: a file
            // replaced under the same name, or rewritten within the same second, still changes its
            // line.
            fingerprint += name.toUtf8() + ' ' + QByteArray::number(quint64(info.st_ino)) + ' ' +
                           QByteArray::number(qint64(info.st_size)) + ' ' +
                           QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
                           QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ' ' +
                           QByteArray::number(qint64(info.st_ctim.tv_sec)) + '.' +
                           QByteArray::number(qint64(info.st_ctim.tv_nsec)) + '\n';
        }
        return fingerprint;
    };
    polling.interval = std::chrono::seconds(3);
    return polling;
}

KeyBindingFileStore::KeyBindingFileStore(const QString& folder, QObject* parent)
    : KeyBindingFileStore(folder, ChangePolling::system(), parent)
{
}

KeyBindingFileStore::KeyBindingFileStore(const QString& folder, ChangePolling polling, QObject* parent)
    : QObject(parent), m_folder(folder), m_polling(std::move(polling))
{
    // load and rearmWatch both cope with a folder that is still not there.
    QDir().mkpath(m_folder);
}

// True only for the listed types; for these, rearmWatch adds polling alongside the folder watch.
bool KeyBindingFileStore::isNetworkFileSystem(qint64 fileSystemType)
{
    // Cutting the value to 32 bits lets a type such as 0xFF534D42 match whether statfs delivered
    // it sign-extended or not.
    switch (quint32(fileSystemType)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE
        return true;
    default:
        return false;
    }
}

std::optional<PhysicalKeyCode> KeyBindingFileStore::keyCodeOfName(const QString& fileName)
{
    // Only the exact form "<digits>.json" qualifies: "14.json" gives 14, while "014.json" and "14
    // (2).json" give nothing.
    if (!fileName.endsWith(".json"_L1))
        return std::nullopt;
    return keyCodeOfDigits(QStringView(fileName).chopped(5));
}

// Names a copy of a key's file: the key's digits, then one of the separators " ._-(~" that is not
// the start of the final ".json". For example "14 (2).json" and "14.old.json" give 14, while
// "14x.json" and names that SetAsideName reports as set aside give nothing.
std::optional<PhysicalKeyCode> KeyBindingFileStore::keyCodeOfCopyName(const QString& fileName)
{
    if (!isJsonName(fileName) || SetAsideName::isSetAside(fileName))
        return std::nullopt;
    qsizetype digits = 0;
    while (digits < fileName.size() && fileName.at(digits) >= u'0' && fileName.at(digits) <= u'9')
        ++digits;
    static const QString separators = u" ._-(~"_s;
    // "14.json" itself is no copy; "14" followed by ".json" would be.
    if (digits + 5 >= fileName.size() || !separators.contains(fileName.at(digits)))
        return std::nullopt;
    return keyCodeOfDigits(QStringView(fileName).first(digits));
}

QList<KeyBinding> KeyBindingFileStore::load()
{
    const QDir dir(m_folder);
    QList<KeyBinding> bindings;
    // Cleared before the scan, so m_seen holds only the files this load read.
    m_seen.clear();
    QMap<PhysicalKeyCode, KeyBinding> own;
    QMap<PhysicalKeyCode, QList<KeyBindingConflict::Version>> copies;
    // A missing folder lists nothing rather than failing.
    const QStringList names =
        dir.exists()
            ? dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
            : QStringList();
    for (const QString& name : names) {
        if (!isJsonName(name))
            continue;
        const std::optional<PhysicalKeyCode> ownKey = keyCodeOfName(name);
        // A name that gives a key of its own is never also taken as a copy.
        const std::optional<PhysicalKeyCode> copyKey = ownKey ? std::nullopt : keyCodeOfCopyName(name);
        if (!ownKey && !copyKey)
            continue;
        const QString filePath = dir.filePath(name);
        // A placeholder is neither read nor remembered in m_seen.
        if (JSONFile::isAwaitingDownload(filePath))
            continue;
        const FileState state = readState(filePath);
        // Unreadable files are remembered too, so a later change to one still counts as a change
        // made elsewhere.
        m_seen.insert(name, state.fingerprint);
        std::optional<KeyBinding> binding;
        QString problem = state.error;
        if (state.bytes) {
            try {
                binding = decodeBinding(JSONFile::parse(*state.bytes));
                if (!binding)
                    problem = u"the data is not in the expected format"_s;
            } catch (const JSONFile::Error& error) {
                problem = error.description();
            }
        }
        const PhysicalKeyCode keyCode = ownKey ? *ownKey : *copyKey;
        // A file must hold the binding of the key its name gives; "14.json" holding the binding of
        // key 15 is refused.
        if (binding && binding->key.keyCode != keyCode) {
            problem = u"it holds the binding of key %1"_s.arg(binding->key.keyCode);
            binding.reset();
        }
        if (!binding) {
            // A copy that is not a binding of its key is someone else's file.
            if (ownKey) {
                qCCritical(lcKeyBindingFileStore).noquote()
                    << u"skipping unreadable binding file %1: %2"_s.arg(name, problem);
            }
            continue;
        }
        // Only a key's own file gives a binding; copies wait for the user's choice in a conflict.
        if (ownKey) {
            own.insert(keyCode, *binding);
            bindings.append(*binding);
        } else {
            copies[keyCode].append({name, *binding});
        }
    }

    // Rebuilt from scratch at each load.
    m_conflicts.clear();
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        KeyBindingConflict conflict{it.key(), {}};
        const std::optional<KeyBinding> current =
            own.contains(it.key()) ? std::optional(own.value(it.key())) : std::nullopt;
        // The key's own file, when it exists, is listed first under its own name.
        if (current)
            conflict.versions.append({fileName(it.key()), *current});
        for (const KeyBindingConflict::Version& copy : it.value()) {
            // A copy that says what the key's file says leaves nothing to choose.
            if (!current || copy.binding.toJson() != current->toJson())
                conflict.versions.append(copy);
        }
        // A conflict needs a choice: beside an own file, at least one differing copy; without one,
        // any copy. For example, "14.json" with an identical "14 (2).json" leaves one version and
        // no conflict.
        if (conflict.versions.size() > (current ? 1 : 0))
            m_conflicts.append(conflict);
    }
    // Adds watches for the files this load found, once a watch exists.
    watchFiles();
    return bindings;
}

KeyBindingStorePort::Outcome KeyBindingFileStore::save(const QList<KeyBinding>& changed)
{
    // Every key first, so that a command that finds one key changed elsewhere writes none.
    for (const KeyBinding& binding : changed) {
        if (isChangedElsewhere(fileName(binding.key.keyCode)))
            return Outcome::changedElsewhere;
    }
    bool savedAll = true;
    for (const KeyBinding& binding : changed) {
        const QString name = fileName(binding.key.keyCode);
        const QJsonObject stored = binding.toJson();
        try {
            // Compared in stored form, so a date's fraction of a second, which is never written, is no
            // change.
            const QByteArray written = digest(JSONFile::encode(stored));
            // A binding whose stored form equals what was last read or written is skipped, leaving
            // both the file and its fingerprint as they are.
            if (m_seen.value(name) == written)
                continue;
            JSONFile::write(stored, path(name));
            // JSONFile::write stores exactly the bytes of encode, so this digest is what readState
            // will find, and the next check sees no change made elsewhere.
            m_seen.insert(name, written);
        } catch (const JSONFile::Error& error) {
            qCCritical(lcKeyBindingFileStore).noquote()
                << u"could not save binding for key %1: %2"_s.arg(binding.key.keyCode)
                       .arg(error.description());
            // Keeps going, so one failing key does not stop the others from being saved.
            savedAll = false;
        }
    }
    return savedAll ? Outcome::saved : Outcome::failed;
}

KeyBindingStorePort::Outcome KeyBindingFileStore::remove(PhysicalKeyCode keyCode)
{
    const QString name = fileName(keyCode);
    // A key that was never seen and is still missing compares empty with empty, so it does not
    // count as changed elsewhere.
    if (isChangedElsewhere(name))
        return Outcome::changedElsewhere;
    if (!removeFile(keyCode))
        return Outcome::failed;
    // The missing file's empty fingerprint now matches the absent entry.
    m_seen.remove(name);
    return Outcome::saved;
}

bool KeyBindingFileStore::removeFile(PhysicalKeyCode keyCode)
{
    // A file left behind comes back at the next load; anything else there (a folder) is no binding.
    try {
        JSONFile::remove(fileFor(keyCode));
        return true;
    } catch (const JSONFile::Error& error) {
        qCCritical(lcKeyBindingFileStore).noquote()
            << u"could not remove binding for key %1: %2"_s.arg(keyCode).arg(error.description());
        return false;
    }
}

// Resolves a conflict by keeping one listed version under the key's own name and moving every
// other version aside. All checks run before any file moves. A move that fails partway returns
// failed, with the earlier versions already moved aside.
KeyBindingStorePort::Outcome KeyBindingFileStore::keep(const KeyBindingConflict& conflict,
                                                       const QString& keptName)
{
    const QString ownName = fileName(conflict.keyCode);
    // The user chose between the versions the last load found: any other state asks again.
    if (isChangedElsewhere(ownName))
        return Outcome::changedElsewhere;
    bool keepsListedVersion = false;
    for (const KeyBindingConflict::Version& version : conflict.versions) {
        if (isChangedElsewhere(version.fileName))
            return Outcome::changedElsewhere;
        keepsListedVersion = keepsListedVersion || version.fileName == keptName;
    }
    // A name that is not among the versions changes nothing.
    if (!keepsListedVersion)
        return Outcome::failed;
    for (const KeyBindingConflict::Version& version : conflict.versions) {
        // When a copy is kept, the key's own file is among those moved aside, which frees its name
        // for the rename below.
        if (version.fileName != keptName && !moveAside(version.fileName))
            return Outcome::failed;
    }
    if (keptName == ownName)
        return Outcome::saved;
    // The key's own name is free now; a rename never replaces a file that took it meanwhile.
    QFile kept(path(keptName));
    if (!kept.rename(path(ownName))) {
        qCCritical(lcKeyBindingFileStore).noquote() << u"could not keep %1 for key %2: %3"_s.arg(keptName)
                                                           .arg(conflict.keyCode)
                                                           .arg(kept.errorString());
        return Outcome::failed;
    }
    // The bytes did not change, so the kept file's fingerprint carries over to its new name.
    m_seen.insert(ownName, m_seen.take(keptName));
    return Outcome::saved;
}

bool KeyBindingFileStore::moveAside(const QString& name)
{
    // keyCodeOfCopyName skips names that SetAsideName reports as set aside, so a file moved aside
    // never comes back as a copy.
    const QString target = SetAsideName::forPath(path(name));
    QFile file(path(name));
    if (!file.rename(target)) {
        qCCritical(lcKeyBindingFileStore).noquote()
            << u"could not move %1 aside: %2"_s.arg(name, file.errorString());
        return false;
    }
    qCInfo(lcKeyBindingFileStore).noquote()
        << u"moved %1 aside as %2"_s.arg(name, QFileInfo(target).fileName());
    // The name now reads as missing, which matches an absent entry.
    m_seen.remove(name);
    return true;
}

bool KeyBindingFileStore::isChangedElsewhere(const QString& name) const
{
    // The file is read again at each call. A missing file's fingerprint is empty, the same as the
    // value of an absent entry.
    if (readState(path(name)).fingerprint == m_seen.value(name))
        return false;
    qCInfo(lcKeyBindingFileStore).noquote()
        << u"%1 changed elsewhere since it was read, not writing over it"_s.arg(name);
    return true;
}

std::function<void()> KeyBindingFileStore::onExternalChange() const
{
    return m_onExternalChange;
}

void KeyBindingFileStore::setOnExternalChange(std::function<void()> callback)
{
    m_onExternalChange = std::move(callback);
    // The watch exists only while a callback is set: an empty callback tears it down.
    rearmWatch();
}

QString KeyBindingFileStore::fileName(PhysicalKeyCode keyCode) const
{
    // The inverse of keyCodeOfName: key 14 gives "14.json".
    return QString::number(keyCode) + u".json"_s;
}

QString KeyBindingFileStore::fileFor(PhysicalKeyCode keyCode) const
{
    return path(fileName(keyCode));
}

QString KeyBindingFileStore::path(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

void KeyBindingFileStore::rearmWatch()
{
    if (m_watch) {
        // The callback may be replacing itself from inside the watch's own signal: let go of it safely.
        m_watch->disconnect(this);
        m_watch->removePaths(m_watch->directories());
        if (!m_watch->files().isEmpty())
            m_watch->removePaths(m_watch->files());
        m_watch->deleteLater();
        m_watch = nullptr;
    }
    // The poll timer goes too, so each rearm starts with no watch and no timer.
    delete m_poll;
    m_poll = nullptr;
    // Without a callback there is nothing to report, and without a folder there is nothing to
    // watch.
    if (!m_onExternalChange || !QFileInfo(m_folder).isDir())
        return;

    auto* watch = new QFileSystemWatcher(this);
    // A folder the watcher cannot add leaves the store unwatched.
    if (!watch->addPath(m_folder)) {
        delete watch;
        return;
    }
    // Holds the store weakly: a change reported after the store is gone does nothing.
    connect(watch, &QFileSystemWatcher::directoryChanged, this, [store = QPointer(this)] {
        if (store)
            store->notifyChange();
    });
    // A file rewritten in place changes no folder. Its watch is dropped and taken again at the next load,
    // which the change leads to, so that a file replaced meanwhile is watched under its new inode.
    connect(watch, &QFileSystemWatcher::fileChanged, this, [store = QPointer(this)](const QString& file) {
        if (!store)
            return;
        if (store->m_watch)
            store->m_watch->removePath(file);
        store->notifyChange();
    });
    m_watch = watch;
    // Watches the files already seen, for a load that ran before the callback was set.
    watchFiles();

    const std::optional<qint64> type =
        m_polling.fileSystemType ? m_polling.fileSystemType(m_folder) : std::nullopt;
    // Other file systems rely on the watcher alone, and an unknown type is treated the same way.
    if (!type || !isNetworkFileSystem(*type))
        return;
    // The baseline is taken now, so a tick reports only changes made after arming.
    m_polledFingerprint = m_polling.fingerprint(m_folder);
    m_poll = new QTimer(this);
    m_poll->setInterval(m_polling.interval);
    // The timer is a child of the store and is deleted with it, so it cannot call through the
    // captured this after the store is gone.
    connect(m_poll, &QTimer::timeout, this, [this] {
        QByteArray fingerprint = m_polling.fingerprint(m_folder);
        if (fingerprint == m_polledFingerprint)
            return;
        m_polledFingerprint = std::move(fingerprint);
        notifyChange();
    });
    m_poll->start();
}

void KeyBindingFileStore::watchFiles()
{
    if (!m_watch)
        return;
    const QStringList watched = m_watch->files();
    QStringList added;
    for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it) {
        const QString file = path(it.key());
        // A file with an empty fingerprint was not there when read and cannot be watched. Files
        // already watched are left as they are.
        if (!it.value().isEmpty() && !watched.contains(file))
            added.append(file);
    }
    if (!added.isEmpty())
        m_watch->addPaths(added);
}

void KeyBindingFileStore::notifyChange()
{
    if (!m_onExternalChange)
        return;
    // A copy, because the callback may replace the store and with it this function.
    const std::function<void()> callback = m_onExternalChange;
    callback();
}
