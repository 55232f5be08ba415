// Files in the program's own folders never followed through a link, refused when they are pipes, devices,
// another user's or too large; and the folder operations built on that. Real files in a temporary folder;
// the other user's file needs the superuser to give it away.
#include "TestFiles.h"

#include "Storage/BindingsFolder.h"
#include "Storage/FolderCopy.h"
#include "Storage/NoFollowFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Given as both owner and group of the other user's file by the chown in plant.
constexpr uid_t nobody = 65534;

// What can be at a name in the program's folder; "outside" is a file of the user elsewhere.
enum class Planted {
    nothing,
    file,
    readOnlyFile,
    linkToOutside,
    danglingLink,
    linkToPipe,
    pipe,
    folder,
    othersFile,
    largeFile
};

// POSIX calls take the local 8-bit encoding of the path.
QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The type, permissions and link target or bytes of what path names, to tell whether it changed.
QString fingerprint(const QString& path)
{
    struct stat status {};
    // lstat rather than stat describes a link itself, not its target. Any lstat failure reads as
    // "absent".
    if (::lstat(encoded(path).constData(), &status) != 0)
        return u"absent"_s;
    // The mode in octal: a regular file with owner read and write gives "100600", the value that
    // write checks.
    const QString mode = QString::number(status.st_mode, 8);
    if (S_ISLNK(status.st_mode))
        return u"link %1 -> %2"_s.arg(mode, QFile::symLinkTarget(path));
    if (S_ISREG(status.st_mode))
        return u"file %1 %2"_s.arg(mode, QString::fromLatin1(readBytes(path).toHex()));
    return u"other "_s + mode;
}

} // namespace

// Qt calls init before every test function, so each test gets a fresh temporary folder holding
// own/, outside/.bashrc and the pipe outside/pipe.
class NoFollowFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void read_data();
    void read();
    void readsALinkTheUserChose();
    void write_data();
    void write();
    void remove_data();
    void remove();
    void makeFolderRefusesALink();
    void copyRefusesWhatIsNoRegularFile_data();
    void copyRefusesWhatIsNoRegularFile();
    void folderCopyNeverCopiesALink();
    void bindingsFolderRemovesOnlyBindings();
    void aLinkedBindingsFolderIsUnlinked();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Puts what at path; false, with the test skipped, when this process cannot.
    bool plant(Planted what, const QString& at);

    // Held by pointer so init can replace it for each test. The previous QTemporaryDir is
    // destroyed and, by default, removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_outside;
    QString m_pipe;
};

void NoFollowFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path(u"own"_s)));
    m_outside = path(u"outside/.bashrc"_s);
    writeBytes(m_outside, "echo hello\n");
    m_pipe = path(u"outside/pipe"_s);
    // The pipe is the target of the link-to-pipe cases and must still be a pipe after every write.
    QCOMPARE(::mkfifo(encoded(m_pipe).constData(), 0600), 0);
}

bool NoFollowFileTest::plant(Planted what, const QString& at)
{
    switch (what) {
    case Planted::nothing:
        return true;
    case Planted::file:
        writeBytes(at, "{}");
        // Owner read and write only, so the write test can check that these permissions survive
        // the rewrite.
        return QFile::setPermissions(at, QFile::ReadOwner | QFile::WriteOwner);
    case Planted::readOnlyFile:
        if (::geteuid() == 0)
            return false; // the superuser writes any file
        writeBytes(at, "{}");
        return QFile::setPermissions(at, QFile::ReadOwner);
    case Planted::linkToOutside:
        return QFile::link(m_outside, at);
    case Planted::danglingLink:
        // The target is never created. The write test checks that it still does not exist
        // afterwards.
        return QFile::link(path(u"outside/.bash_aliases"_s), at);
    case Planted::linkToPipe:
        return QFile::link(m_pipe, at);
    case Planted::pipe:
        return ::mkfifo(encoded(at).constData(), 0600) == 0;
    case Planted::folder:
        // A file inside makes at a non-empty folder.
        writeBytes(at + u"/inside.txt"_s, "kept");
        return true;
    case Planted::othersFile:
        if (::geteuid() != 0)
            return false; // only the superuser can give a file away
        writeBytes(at, "{}");
        return ::chown(encoded(at).constData(), nobody, nobody) == 0;
    case Planted::largeFile:
        // 2000 bytes is over the 1000-byte limit that read is given, hence the expected
        // "TooLarge(size: 2000)".
        writeBytes(at, QByteArray(2000, ' '));
        return true;
    }
    // Reached only for a value outside the enum.
    return false;
}

// refusal must appear somewhere in the failure's reason.
void NoFollowFileTest::read_data()
{
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<QString>("refusal"); // empty when the read succeeds
    QTest::newRow("a file") << Planted::file << QString();
    QTest::newRow("nothing") << Planted::nothing << u"does not exist"_s;
    QTest::newRow("a link to a file outside") << Planted::linkToOutside << u"is a link"_s;
    QTest::newRow("a dangling link") << Planted::danglingLink << u"is a link"_s;
    QTest::newRow("a link to a pipe") << Planted::linkToPipe << u"is a link"_s;
    QTest::newRow("a pipe") << Planted::pipe << u"not a regular file"_s;
    QTest::newRow("a folder") << Planted::folder << u"is a folder"_s;
    QTest::newRow("another user's file") << Planted::othersFile << u"another user"_s;
    QTest::newRow("over the limit") << Planted::largeFile << u"TooLarge(size: 2000)"_s;
}

void NoFollowFileTest::read()
{
    QFETCH(Planted, planted);
    QFETCH(QString, refusal);
    const QString at = path(u"own/1.json"_s);
    if (!plant(planted, at))
        QSKIP("this process cannot set this case up");

    // A pipe without a writer would block the read for ever: the test would time out.
    const auto result = NoFollowFile::read(at, 1000);
    if (refusal.isEmpty()) {
        QCOMPARE(std::get<QByteArray>(result), QByteArray("{}"));
        return;
    }
    const auto* failure = std::get_if<NoFollowFile::ReadFailure>(&result);
    QVERIFY(failure);
    QVERIFY2(failure->reason.contains(refusal), qPrintable(failure->reason));
    // tooLargeSize is set only when the file is over the limit.
    QCOMPARE(failure->tooLargeSize.has_value(), planted == Planted::largeFile);
    // No case may change the file outside, whatever the link pointed to.
    QCOMPARE(readBytes(m_outside), QByteArray("echo hello\n"));
}

void NoFollowFileTest::readsALinkTheUserChose()
{
    const QString link = path(u"chosen.json"_s);
    QVERIFY(QFile::link(m_outside, link));
    // With Origin::chosenByUser, read follows the link and returns the target's bytes.
    const auto result = NoFollowFile::read(link, 1000, NoFollowFile::Origin::chosenByUser);
    QCOMPARE(std::get<QByteArray>(result), QByteArray("echo hello\n"));
    // Even chosen, a pipe is no file and is refused without waiting for a writer.
    QVERIFY(std::holds_alternative<NoFollowFile::ReadFailure>(
        NoFollowFile::read(m_pipe, 1000, NoFollowFile::Origin::chosenByUser)));
}

// Links and pipes at the path count as successful writes: a regular file takes their place, while
// the write test checks that their targets are untouched. A read-only file and a folder fail.
void NoFollowFileTest::write_data()
{
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<bool>("writes");
    QTest::newRow("nothing") << Planted::nothing << true;
    QTest::newRow("a file, whose permissions stay") << Planted::file << true;
    QTest::newRow("a read-only file") << Planted::readOnlyFile << false;
    QTest::newRow("a link to a file outside") << Planted::linkToOutside << true;
    QTest::newRow("a dangling link") << Planted::danglingLink << true;
    QTest::newRow("a link to a pipe") << Planted::linkToPipe << true;
    QTest::newRow("a pipe") << Planted::pipe << true;
    QTest::newRow("a folder") << Planted::folder << false;
}

void NoFollowFileTest::write()
{
    QFETCH(Planted, planted);
    QFETCH(bool, writes);
    const QString at = path(u"own/1.json"_s);
    if (!plant(planted, at))
        QSKIP("this process cannot set this case up");
    // Taken before writing, so a failed write can be checked to have changed nothing.
    const QString before = fingerprint(at);

    const std::optional<QString> failure = NoFollowFile::write(at, "new");
    QCOMPARE(failure.has_value(), !writes);
    // Whatever a link pointed to is as it was, and no file appeared where a dangling one pointed.
    QCOMPARE(readBytes(m_outside), QByteArray("echo hello\n"));
    QVERIFY(!QFileInfo::exists(path(u"outside/.bash_aliases"_s)));
    // The pipe a link pointed to must still be a pipe.
    QCOMPARE(fingerprint(m_pipe).left(5), u"other"_s);
    if (writes) {
        // Only the planted owner-only file must keep mode 100600. In the other cases, any mode
        // after "file " is accepted.
        const QString mode = planted == Planted::file ? u"100600"_s : QString();
        QVERIFY2(fingerprint(at).startsWith(u"file "_s + mode), qPrintable(fingerprint(at)));
        QCOMPARE(readBytes(at), QByteArray("new"));
    } else {
        QCOMPARE(fingerprint(at), before);
    }
    // No temporary file is left beside it, after a success or a failure.
    const QStringList names =
        QDir(path(u"own"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(names, QStringList{u"1.json"_s});
}

void NoFollowFileTest::remove_data()
{
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<bool>("removes");
    // Removing nothing counts as success.
    QTest::newRow("nothing") << Planted::nothing << true;
    QTest::newRow("a file") << Planted::file << true;
    QTest::newRow("a link to a file outside") << Planted::linkToOutside << true;
    QTest::newRow("a dangling link") << Planted::danglingLink << true;
    // A folder is not removed, yet remove still returns no error; the fingerprint shows it
    // unchanged.
    QTest::newRow("a folder, no file, left alone") << Planted::folder << false;
}

void NoFollowFileTest::remove()
{
    QFETCH(Planted, planted);
    QFETCH(bool, removes);
    const QString at = path(u"own/1.json"_s);
    // Every row here can be built by any user, so plant is verified instead of skipped.
    QVERIFY(plant(planted, at));
    const QString before = fingerprint(at);
    QCOMPARE(NoFollowFile::remove(at), std::nullopt);
    QCOMPARE(fingerprint(at), removes ? u"absent"_s : before);
    QCOMPARE(readBytes(m_outside), QByteArray("echo hello\n"));
}

void NoFollowFileTest::makeFolderRefusesALink()
{
    const QString outsideFolder = path(u"outside"_s);
    const QString linked = path(u"own/bindings"_s);
    QVERIFY(QFile::link(outsideFolder, linked));
    const std::optional<QString> failure = NoFollowFile::makeFolder(linked);
    // The link is refused, and it is still a link afterwards.
    QVERIFY(failure && failure->contains(u"is a link"_s));
    QVERIFY(NoFollowFile::isLink(linked));

    // Missing folders are made, parents too; a file where the folder should be is refused.
    QCOMPARE(NoFollowFile::makeFolder(path(u"own/a/b"_s)), std::nullopt);
    QVERIFY(NoFollowFile::isFolder(path(u"own/a/b"_s)));
    QCOMPARE(NoFollowFile::makeFolder(path(u"own/a/b"_s)), std::nullopt);
    writeBytes(path(u"own/file"_s), "x");
    // A non-empty optional converts to true: the file at that path is refused.
    QVERIFY(NoFollowFile::makeFolder(path(u"own/file"_s)));
}

void NoFollowFileTest::copyRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<Planted>("planted");
    QTest::newRow("a link to a file outside") << Planted::linkToOutside;
    QTest::newRow("a link to a pipe") << Planted::linkToPipe;
    QTest::newRow("a pipe") << Planted::pipe;
}

void NoFollowFileTest::copyRefusesWhatIsNoRegularFile()
{
    QFETCH(Planted, planted);
    const QString from = path(u"own/1.json"_s);
    const QString to = path(u"own/copy.json"_s);
    QVERIFY(plant(planted, from));
    // copy must fail, and no destination file may appear.
    QVERIFY(NoFollowFile::copy(from, to));
    QVERIFY(!NoFollowFile::exists(to));
}

void NoFollowFileTest::folderCopyNeverCopiesALink()
{
    // A real folder is copied whole, less the links it holds.
    const QString real = path(u"real"_s);
    writeBytes(real + u"/1.json"_s, "binding");
    writeBytes(real + u"/notes.txt"_s, "the user's");
    writeBytes(real + u"/sub/2.json"_s, "nested");
    QVERIFY(QFile::link(m_outside, real + u"/3.json"_s));
    QVERIFY(QFile::link(path(u"outside"_s), real + u"/sub/outside"_s));
    const QString copy = path(u"own/real-copy"_s);
    // Each ignoreMessage must be registered before the call, and each message must actually occur,
    // or the test fails.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^leaving out the link .*3\\.json$"_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^leaving out the link .*sub/outside$"_s));
    QCOMPARE(FolderCopy::replace(real, copy), std::nullopt);
    // QDir sorts entries by name by default, so the expected list is in name order.
    QCOMPARE(QDir(copy).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{u"1.json"_s, u"notes.txt"_s, u"sub"_s}));
    QCOMPARE(QDir(copy + u"/sub"_s).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"2.json"_s});

    // A linked source may point at any private folder: only its binding files are carried.
    const QString source = path(u"own/bindings"_s);
    QVERIFY(QFile::link(real, source));
    const QString destination = path(u"own/bindings-copy"_s);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^leaving out the link .*3\\.json$"_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^leaving out the link .*sub/outside$"_s));
    // Through the linked source, only binding-named files at the top are copied; notes.txt and sub
    // are left behind.
    QCOMPARE(FolderCopy::replace(source, destination), std::nullopt);
    QVERIFY(NoFollowFile::isFolder(destination));
    QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"1.json"_s});
    QCOMPARE(readBytes(destination + u"/1.json"_s), QByteArray("binding"));
    // The copy shares nothing with the original: deleting from it leaves the original whole.
    QCOMPARE(BindingsFolder::remove(destination), std::nullopt);
    QCOMPARE(readBytes(real + u"/1.json"_s), QByteArray("binding"));
}

void NoFollowFileTest::bindingsFolderRemovesOnlyBindings()
{
    // Holds two binding files, a user's note, a conflict copy and a link named like a binding. The
    // three isBindingFileName checks show that a suffix after .json, an empty stem and a non-digit
    // prefix are all not binding names.
    const QString folder = path(u"own/bindings-ID"_s);
    writeBytes(folder + u"/1.json"_s, "binding");
    writeBytes(folder + u"/46.json"_s, "binding");
    writeBytes(folder + u"/notes.txt"_s, "the user's");
    writeBytes(folder + u"/1.sync-conflict-20250301-093000-ABCDEFG.json"_s, "another computer's");
    QVERIFY(QFile::link(m_outside, folder + u"/45.json"_s));
    QVERIFY(!BindingsFolder::isBindingFileName(u"1.json.tmp"_s));
    QVERIFY(!BindingsFolder::isBindingFileName(u".json"_s));
    QVERIFY(!BindingsFolder::isBindingFileName(u"x1.json"_s));

    // Removes the binding files and the link, but keeps anything else and returns a message naming
    // what was kept, such as notes.txt. The folder stays while anything is left in it.
    const std::optional<QString> kept = BindingsFolder::remove(folder);
    QVERIFY(kept && kept->contains(u"notes.txt"_s));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{u"1.sync-conflict-20250301-093000-ABCDEFG.json"_s, u"notes.txt"_s}));
    // Removing the link leaves the file it pointed to unchanged.
    QCOMPARE(readBytes(m_outside), QByteArray("echo hello\n"));

    // Once only bindings are left, the folder goes with them.
    QFile::remove(folder + u"/notes.txt"_s);
    QFile::remove(folder + u"/1.sync-conflict-20250301-093000-ABCDEFG.json"_s);
    writeBytes(folder + u"/9.json"_s, "binding");
    QCOMPARE(BindingsFolder::remove(folder), std::nullopt);
    QVERIFY(!NoFollowFile::exists(folder));
    // Removing a folder that is already gone succeeds.
    QCOMPARE(BindingsFolder::remove(folder), std::nullopt); // already gone
}

void NoFollowFileTest::aLinkedBindingsFolderIsUnlinked()
{
    const QString documents = path(u"outside/Documents"_s);
    writeBytes(documents + u"/1.json"_s, "looks like a binding");
    const QString folder = path(u"own/bindings-ID"_s);
    QVERIFY(QFile::link(documents, folder));
    // The link is removed, but the folder it pointed to and its look-alike binding file are left
    // as they were.
    QCOMPARE(BindingsFolder::remove(folder), std::nullopt);
    QVERIFY(!NoFollowFile::exists(folder));
    QCOMPARE(readBytes(documents + u"/1.json"_s), QByteArray("looks like a binding"));
}

// No GUI is needed, so only a QCoreApplication is created.
QTEST_GUILESS_MAIN(NoFollowFileTest)
#include "tst_nofollowfile.moc"
