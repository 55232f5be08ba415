#include "FolderCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct Entry {
    enum class Kind { folder, file, link };

    Kind kind;
    QString relativePath;
    QString linkTarget;
};

// Every entry below folder, each folder before what it holds; links are listed, never followed, so a link to
// a parent folder cannot make the copy endless.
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
            entries.append({Entry::Kind::link, path, info.symLinkTarget()});
        } else if (info.isDir()) {
            entries.append({Entry::Kind::folder, path, {}});
            if (auto failure = list(info.filePath(), path, entries))
                return failure;
        } else if (info.isFile()) {
            entries.append({Entry::Kind::file, path, {}});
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
    case Entry::Kind::file: {
        QFile file(from);
        if (!file.copy(to))
            return u"could not copy \u201C%1\u201D: %2"_s.arg(from, file.errorString());
        return std::nullopt;
    }
    case Entry::Kind::link:
        if (!QFile::link(entry.linkTarget, to))
            return u"could not create the link \u201C%1\u201D"_s.arg(to);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool FolderCopy::exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

std::optional<QString> FolderCopy::replace(const QString& source, const QString& destination,
                                           const std::optional<QString>& keepOldAt)
{
    const QFileInfo sourceInfo(source);
    QList<Entry> entries;
    if (sourceInfo.isSymLink())
        entries.append({Entry::Kind::link, {}, sourceInfo.symLinkTarget()});
    else if (sourceInfo.isDir())
        entries.append({Entry::Kind::folder, {}, {}});
    else if (sourceInfo.isFile())
        entries.append({Entry::Kind::file, {}, {}});
    else
        return u"there is nothing to copy at \u201C%1\u201D"_s.arg(source);
    if (entries.first().kind == Entry::Kind::folder) {
        if (auto failure = list(source, {}, entries))
            return failure;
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
        const QString from =
            entry.relativePath.isEmpty() ? source : QDir(source).filePath(entry.relativePath);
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
