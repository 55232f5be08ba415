#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// Files in the program's own folders, which a synchronised folder shares with other people and programs: a
// name is never followed when it is a link. A link where a file should be is read as no file, replaced
// rather than written through, and deleted itself; a pipe or a device is refused without waiting on it. Every
// failure comes back as a reason for the log; nothing throws.
namespace NoFollowFile {

// Why a read failed; tooLargeSize is set when the file was refused for its size.
struct ReadFailure {
    QString reason;
    std::optional<qint64> tooLargeSize;
};

// Whose name the path is. A file of the program's own folders must be a regular file of this user, never
// reached through a link; a file the user picked in a dialog may be reached through one and belong to anyone.
enum class Origin { ownFolder, chosenByUser };

// The whole file, refused above maxSize bytes.
std::variant<QByteArray, ReadFailure> read(const QString& path, qint64 maxSize,
                                           Origin origin = Origin::ownFolder);

// Replaces whatever name path holds with a regular file of bytes: written to a new file beside it, flushed
// to disk, then renamed onto the name, so a reader sees the old file or the new one, and a link at the name
// is replaced, never written through. A regular file there keeps its permissions, and one this user may
// not write is left alone. The folder must exist.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

// Deletes the file or link at path, never what a link points to. Nothing there, or a folder (no file), is
// no failure; a folder is left as it is.
std::optional<QString> remove(const QString& path);

// Gives the name from, file, folder or link, the name to; whatever to held is replaced.
std::optional<QString> rename(const QString& from, const QString& to);

// Creates path as a folder, with its missing parents. The folder itself must be a real folder: a link
// where it should be is refused, not followed; the folders above it are the user's to arrange.
std::optional<QString> makeFolder(const QString& path);

// Copies the regular file from to the new name to, which must be free; a link, a pipe or a device at from
// is refused. Nothing is left at to after a failure.
std::optional<QString> copy(const QString& from, const QString& to);

// True when path names something, a dangling link included.
bool exists(const QString& path);
// True when path names a link, dangling or not.
bool isLink(const QString& path);
// True when path names a real folder, not a link to one.
bool isFolder(const QString& path);

} // namespace NoFollowFile
