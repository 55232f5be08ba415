/*
 * Implements the no-follow file operations with POSIX calls, so each can pass O_NOFOLLOW or
 * O_EXCL, or use lstat, and turn errno into a readable reason. Reading and copying share
 * openRegular, which opens without blocking, checks through fstat that the descriptor is a regular
 * file, and restores blocking mode. Writing creates a new, randomly named hidden file beside the
 * target, fills it, syncs it, then renames it over the name. Descriptor closes the descriptor it
 * holds on every return path unless release hands it on.
 */
#include "NoFollowFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Closes the descriptor it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    // Hands the descriptor on and leaves -1 behind, so the destructor closes nothing; openRegular
    // relies on this when it returns a good descriptor.
    int release() { return std::exchange(m_fd, -1); }
    // Closes now, so that an error of the close, which can be a deferred write error, is seen.
    bool close()
    {
        // Clearing m_fd first keeps the destructor from closing the same number a second time.
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

QString reasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shown(const QString& path)
{
    // Only the last path component appears in messages, in curly quotes: "/a/b/14.json" shows as
    // “14.json”.
    return u"\u201C%1\u201D"_s.arg(QFileInfo(path).fileName());
}

// O_NOFOLLOW reports a link as ELOOP on Linux and macOS, as EMLINK on FreeBSD.
bool isLinkError(int error)
{
    return error == ELOOP || error == EMLINK;
}

QString openFailure(const QString& path, int error)
{
    // Checked before the link test, so a missing file gets its own plain message.
    if (error == ENOENT)
        return u"the file %1 does not exist"_s.arg(shown(path));
    if (isLinkError(error))
        return u"%1 is a link, which is never followed"_s.arg(shown(path));
    return u"could not open %1: %2"_s.arg(shown(path), reasonFor(error));
}

// Opened without waiting on a pipe or a device, then made blocking again once fstat shows a regular file.
std::variant<int, QString> openRegular(const QString& path, int extraFlags, struct stat& status)
{
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | extraFlags);
    if (fd < 0)
        return openFailure(path, errno);
    Descriptor descriptor(fd);
    if (::fstat(fd, &status) != 0)
        return u"could not examine %1: %2"_s.arg(shown(path), reasonFor(errno));
    // Reported separately, since opening a folder read-only succeeds.
    if (S_ISDIR(status.st_mode))
        return u"%1 is a folder"_s.arg(shown(path));
    if (!S_ISREG(status.st_mode))
        return u"%1 is not a regular file"_s.arg(shown(path));
    // Blocking mode is restored so the read loops wait for data rather than getting EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return u"could not read %1: %2"_s.arg(shown(path), reasonFor(errno));
    return descriptor.release();
}

bool writeAll(int fd, const char* data, qint64 size)
{
    // Loops because write may take fewer bytes than asked. EINTR retries, while any other error or
    // a zero-byte write returns false.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// A new file beside path that nobody else can have made, opened for writing.
std::variant<std::pair<int, QString>, QString> createBeside(const QString& path, mode_t mode)
{
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A hidden name built from the file name and a random base-36 suffix, such as
        // ".14.json.k3f9a2". O_EXCL with O_NOFOLLOW fails on any existing name, a link included.
        // Only EEXIST tries another name, up to 100 times.
        const QString candidate = info.dir().filePath(
            u'.' + info.fileName() + u'.' + QString::number(QRandomGenerator::global()->generate(), 36));
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return std::pair(fd, candidate);
        if (errno != EEXIST)
            return u"could not create a file beside %1: %2"_s.arg(shown(path), reasonFor(errno));
    }
    return u"could not find a free name beside %1"_s.arg(shown(path));
}

} // namespace

std::variant<QByteArray, NoFollowFile::ReadFailure> NoFollowFile::read(const QString& path, qint64 maxSize,
                                                                       Origin origin)
{
    struct stat status {};
    // Only the program's own folders refuse links; a file the user chose may be reached through
    // one.
    const auto opened = openRegular(path, origin == Origin::ownFolder ? O_NOFOLLOW : 0, status);
    if (const auto* failure = std::get_if<QString>(&opened))
        return ReadFailure{*failure, std::nullopt};
    Descriptor descriptor(std::get<int>(opened));
    // The owner check uses the effective user id, so a file someone else placed in a shared folder
    // is refused.
    if (origin == Origin::ownFolder && status.st_uid != ::geteuid())
        return ReadFailure{u"%1 belongs to another user"_s.arg(shown(path)), std::nullopt};
    // Refused early using fstat's size, which tooLargeSize carries back to the caller.
    if (status.st_size > maxSize)
        return ReadFailure{u"TooLarge(size: %1)"_s.arg(status.st_size), qint64(status.st_size)};

    // One byte past the limit tells a file that grew since its size was taken.
    QByteArray bytes(maxSize + 1, Qt::Uninitialized);
    qint64 total = 0;
    // Reads until end of file or until maxSize + 1 bytes are in. Example: maxSize 10 and a file
    // that has grown to 12 bytes stops at 11 bytes, so total > maxSize.
    while (total < bytes.size()) {
        const ssize_t count = ::read(descriptor.get(), bytes.data() + total, size_t(bytes.size() - total));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ReadFailure{u"could not read %1: %2"_s.arg(shown(path), reasonFor(errno)), std::nullopt};
        if (count == 0)
            break;
        total += count;
    }
    if (total > maxSize) {
        // Reports the larger of a fresh fstat size and the bytes read, or only the bytes read when
        // fstat fails.
        const qint64 size =
            ::fstat(descriptor.get(), &status) == 0 ? qMax(qint64(status.st_size), total) : total;
        return ReadFailure{u"TooLarge(size: %1)"_s.arg(size), size};
    }
    bytes.truncate(total);
    return bytes;
}

std::optional<QString> NoFollowFile::write(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat existing {};
    // Only a regular file at the name counts as replaced: its permissions are kept and its
    // writability checked. A link is seen by lstat as a link, so the rename simply replaces it.
    const bool replacesFile = ::lstat(name.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    // AT_EACCESS checks with the effective ids. Rename needs only write permission on the folder,
    // so without this check a file the user may not write would still be replaced.
    if (replacesFile && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return u"%1 cannot be written: %2"_s.arg(shown(path), reasonFor(errno));
    // Refused before any temporary file is created.
    if (isFolder(path))
        return u"%1 is a folder"_s.arg(shown(path));

    // The umask narrows 0666 for the new file; a replaced file gets its old mode back through
    // fchmod below.
    const auto created = createBeside(path, 0666);
    if (const auto* failure = std::get_if<QString>(&created))
        return *failure;
    const int fd = std::get<std::pair<int, QString>>(created).first;
    const QString temporary = std::get<std::pair<int, QString>>(created).second;
    Descriptor descriptor(fd);
    // errno is taken before unlink can change it. The temporary file is removed on every failure,
    // so no hidden file stays behind.
    const auto fail = [&temporary](const QString& what) {
        const QString reason = reasonFor(errno);
        ::unlink(QFile::encodeName(temporary).constData());
        return std::optional(u"could not %1: %2"_s.arg(what, reason));
    };
    if (replacesFile && ::fchmod(fd, existing.st_mode & 0777) != 0)
        return fail(u"keep the permissions of %1"_s.arg(shown(path)));
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return fail(u"write %1"_s.arg(shown(path)));
    // A file system that allocates late reports a full disk here or at close, not at write().
    if (::fsync(fd) != 0 || !descriptor.close())
        return fail(u"write %1"_s.arg(shown(path)));
    // The temporary file is in the same folder, so rename swaps the name in one step and a reader
    // sees either the old content or the new.
    if (::rename(QFile::encodeName(temporary).constData(), name.constData()) != 0)
        return fail(u"replace %1"_s.arg(shown(path)));
    return std::nullopt;
}

std::optional<QString> NoFollowFile::remove(const QString& path)
{
    // ENOTDIR means a component of the path is not a folder, so nothing by that name can exist.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    const int error = errno;
    // unlink fails on a folder; a folder is treated as no file, reported as success and left
    // alone.
    if (isFolder(path))
        return std::nullopt;
    return u"could not delete %1: %2"_s.arg(shown(path), reasonFor(error));
}

std::optional<QString> NoFollowFile::rename(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return u"could not rename %1 to %2: %3"_s.arg(shown(from), shown(to), reasonFor(errno));
}

std::optional<QString> NoFollowFile::makeFolder(const QString& path)
{
    // cleanPath drops a trailing slash; with one, lstat would follow a link at the last component
    // instead of reporting it.
    const QString folder = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(folder);
    if (!exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        // Parents are made through QDir and may be links themselves; only the last component is
        // made with mkdir and checked below.
        if (!QDir().mkpath(parent))
            return u"could not create the folder \u201C%1\u201D"_s.arg(parent);
        // EEXIST covers a folder or link that appeared in the meantime; the checks below decide
        // which.
        if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST)
            return u"could not create the folder %1: %2"_s.arg(shown(folder), reasonFor(errno));
    }
    if (isLink(folder))
        return u"%1 is a link, which is never followed"_s.arg(shown(folder));
    if (!isFolder(folder))
        return u"%1 is not a folder"_s.arg(shown(folder));
    return std::nullopt;
}

std::optional<QString> NoFollowFile::copy(const QString& from, const QString& to)
{
    struct stat status {};
    const auto opened = openRegular(from, O_NOFOLLOW, status);
    if (const auto* failure = std::get_if<QString>(&opened))
        return *failure;
    Descriptor source(std::get<int>(opened));
    const QByteArray target = QFile::encodeName(to);
    // O_EXCL refuses any existing name at to, so nothing there is overwritten and the fail path
    // deletes only a file this call created.
    Descriptor destination(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  status.st_mode & 0777));
    if (!destination.isValid())
        return u"could not create %1: %2"_s.arg(shown(to), reasonFor(errno));
    const auto fail = [&target, &from](const QString& reason) {
        ::unlink(target.constData());
        return std::optional(u"could not copy %1: %2"_s.arg(shown(from), reason));
    };
    // Set again because the umask narrows the mode given to open.
    if (::fchmod(destination.get(), status.st_mode & 0777) != 0)
        return fail(reasonFor(errno));
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (true) {
        const ssize_t count = ::read(source.get(), buffer.data(), size_t(buffer.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(reasonFor(errno));
        if (count == 0)
            break;
        if (!writeAll(destination.get(), buffer.constData(), count))
            return fail(reasonFor(errno));
    }
    // A failed close can report a deferred write error, so it also removes the partial copy.
    if (!destination.close())
        return fail(reasonFor(errno));
    return std::nullopt;
}

bool NoFollowFile::exists(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool NoFollowFile::isLink(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool NoFollowFile::isFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}
