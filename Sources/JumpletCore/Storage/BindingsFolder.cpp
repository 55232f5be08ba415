/*
 * Recognises binding file names and deletes a profile's folder. Only binding files inside it are
 * removed, and the folder itself goes only when nothing else remains. Each failure comes back as
 * text.
 */
#include "BindingsFolder.h"

#include "NoFollowFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <unistd.h>

using namespace Qt::StringLiterals;

bool BindingsFolder::isBindingFileName(const QString& name)
{
    // "12.json" matches, but "12.JSON", ".json" and "a12.json" do not.
    static const QRegularExpression pattern(u"^[0-9]+\\.json$"_s);
    return pattern.match(name).hasMatch();
}

std::optional<QString> BindingsFolder::remove(const QString& folder)
{
    // A missing path or a link is handed straight to NoFollowFile::remove, and its outcome is
    // returned.
    if (!NoFollowFile::exists(folder) || NoFollowFile::isLink(folder))
        return NoFollowFile::remove(folder);
    if (!NoFollowFile::isFolder(folder))
        return u"\u201C%1\u201D is not a folder"_s.arg(folder);

    const QDir dir(folder);
    QStringList kept;
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        // A folder whose name looks like a binding file is kept, not removed.
        if (!isBindingFileName(name) || NoFollowFile::isFolder(dir.filePath(name))) {
            kept.append(name);
            continue;
        }
        if (auto failure = NoFollowFile::remove(dir.filePath(name)))
            return failure;
    }
    // rmdir fails while anything is kept, because the folder is not empty then.
    if (::rmdir(QFile::encodeName(folder).constData()) == 0)
        return std::nullopt;
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    if (kept.isEmpty())
        return u"could not delete the folder \u201C%1\u201D: %2"_s.arg(folder, reason);
    // When entries were kept, their names are reported instead of the errno text.
    return u"kept \u201C%1\u201D, which holds what is no binding: %2"_s.arg(folder, kept.join(u", "_s));
}
