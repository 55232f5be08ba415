#include "FolderCopy.h"

#include "BindingsFolder.h"
#include "NoFollowFile.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFolderCopy, "FolderCopy")

namespace {

struct Entry {
    enum class Kind { folder, file };

    Kind kind;
    QString relativePath;
};

// Every entry below folder, each folder before what it holds. A link inside is left out, never followed
// nor copied: followed, it could bring in any file of the user (or loop forever); copied, it would carry
// into the destination a way out of it.
std::optional<QString> list(const QString& folder, const QString& relativePath, QList<Entry>& entries)
{
    const QDir dir(folder);
    if (!dir.isReadable())
        return u"could not read the folder \u201C%1\u201D"_s.arg(folder);
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        const QString path = relativePath.isEmpty() ? info.fileName() : relativePath + u'/' + info.fileName();
        if (info.isSymLink()) {
            qCInfo(lcFolderCopy).noquote() << u"leaving out the link %1"_s.arg(info.filePath());
        } else if (info.isDir()) {
            entries.append({Entry::Kind::folder, path});
            if (auto failure = list(info.filePath(), path, entries))
                return failure;
        } else if (info.isFile()) {
            entries.append({Entry::Kind::file, path});
        } else {
            qCInfo(lcFolderCopy).noquote()
                << u"leaving out %1, which is neither a folder nor a regular file"_s.arg(info.filePath());
        }
    }
    return std::nullopt;
}

std::optional<QString> copyEntry(const Entry& entry, const QString& from, const QString& to)
{
    switch (entry.kind) {
    case Entry::Kind::folder:
        if (!QDir().mkdir(to))
            return u"could not create the folder \u201C%1\u201D"_s.arg(to);
        return std::nullopt;
    case Entry::Kind::file:
        // A file swapped for a link or a pipe since it was listed is refused rather than followed.
        return NoFollowFile::copy(from, to);
    }
    return std::nullopt;
}

} // namespace

bool FolderCopy::exists(const QString& path)
{
    return NoFollowFile::exists(path);
}

std::optional<QString> FolderCopy::replace(const QString& source, const QString& destination,
                                           const std::optional<QString>& keepOldAt)
{
    // A linked source is copied as what it points to, so the copy never shares the original's files.
    const QFileInfo sourceInfo(source);
    const QString root = sourceInfo.isSymLink() ? sourceInfo.canonicalFilePath() : source;
    QList<Entry> entries;
    if (sourceInfo.isDir())
        entries.append({Entry::Kind::folder, {}});
    else if (sourceInfo.isFile())
        entries.append({Entry::Kind::file, {}});
    if (entries.isEmpty() || root.isEmpty())
        return u"there is nothing to copy at \u201C%1\u201D"_s.arg(source);
    if (entries.first().kind == Entry::Kind::folder) {
        if (auto failure = list(root, {}, entries))
            return failure;
    }
    // Whoever made the link chose what it points to, perhaps a private folder of the user's: only the
    // binding files there are carried, so nothing else can reach a shared folder through it.
    if (sourceInfo.isSymLink() && entries.first().kind == Entry::Kind::folder) {
        entries.removeIf([](const Entry& entry) {
            return !entry.relativePath.isEmpty() &&
                   (entry.kind != Entry::Kind::file || entry.relativePath.contains(u'/') ||
                    !BindingsFolder::isBindingFileName(entry.relativePath));
        });
    }

    const QFileInfo destinationInfo(destination);
    const QString parent = destinationInfo.absolutePath();
    if (!QDir().mkpath(parent))
        return u"could not create the folder \u201C%1\u201D"_s.arg(parent);
    // Removed with everything left in it when this function returns.
    const QTemporaryDir work(
        QDir(parent).filePath(u"."_s + destinationInfo.fileName() + u".incoming-XXXXXX"_s));
    if (!work.isValid())
        return u"could not create a folder beside \u201C%1\u201D: %2"_s.arg(destination, work.errorString());

    const QString built = work.filePath(u"new"_s);
    for (const Entry& entry : std::as_const(entries)) {
        const QString from = entry.relativePath.isEmpty() ? root : QDir(root).filePath(entry.relativePath);
        const QString to = entry.relativePath.isEmpty() ? built : QDir(built).filePath(entry.relativePath);
        if (auto failure = copyEntry(entry, from, to))
            return failure;
    }

    const bool replacesOld = exists(destination);
    const QString old = keepOldAt.value_or(work.filePath(u"old"_s));
    if (replacesOld && !QDir().rename(destination, old))
        return u"could not move \u201C%1\u201D out of the way"_s.arg(destination);
    if (!QDir().rename(built, destination)) {
        if (replacesOld)
            QDir().rename(old, destination);
        return u"could not move the copy into \u201C%1\u201D"_s.arg(destination);
    }
    return std::nullopt;
}
