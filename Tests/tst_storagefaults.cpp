// The data folders when the system fails underneath them: a full disk, a read-only folder, a synchronised
// folder that goes away and comes back, a folder where a binding file should be, a jump-count file held by
// another writer. Real files in temporary folders; as the superuser, real file systems mounted in a mount
// namespace of the test's own.
#include "BindingFixtures.h"
#include "PortDoubles.h"
#include "TestFiles.h"

#include "AppCopy.h"
#include "AppModelFactory.h"
#include "Logic/CanonicalUuid.h"
#include "Model/KeyBindingList.h"
#include "Storage/JumpCountsJSONStore.h"
#include "Storage/KeyBindingFileStore.h"
#include "Storage/ProfileJSONStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace BindingFixtures;

namespace {

// Every file below folder with its bytes, hidden ones included: what "nothing changed" compares.
QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readBytes(path));
    }
    return files;
}

QStringList bundleIdentifiers(const QList<KeyBinding>& bindings)
{
    QStringList identifiers;
    for (const KeyBinding& binding : bindings)
        identifiers.append(binding.bundleIdentifier);
    identifiers.sort();
    return identifiers;
}

bool hasIssue(const AppModel& model, SetupIssue::Kind kind)
{
    const QList<SetupIssue> issues = model.setupIssues();
    return std::any_of(issues.cbegin(), issues.cend(),
                       [kind](const SetupIssue& issue) { return issue.kind == kind; });
}

// True once this process has a mount namespace of its own, where it may mount file systems that vanish
// with it, whatever happens to the test.
bool enterPrivateMountNamespace()
{
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0)
        return false;
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool mountSmallFileSystem(const QString& folder, int kibibytes)
{
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
    return QDir().mkpath(folder) &&
           mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

// Makes a folder or a file read-only for everyone, the superuser too: a read-only bind mount of it over
// itself. Undone with unmount().
bool bindReadOnly(const QString& path)
{
    const QByteArray target = QFile::encodeName(path);
    if (mount(target.constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    return mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

void unmount(const QString& path)
{
    umount2(QFile::encodeName(path).constData(), MNT_DETACH);
}

// A model over real stores in one data folder, as the program builds it; jumps and activations are faked.
struct FileModel {
    explicit FileModel(const QString& local, std::shared_ptr<InMemoryUserDefaults> preferences =
                                                 std::make_shared<InMemoryUserDefaults>())
        : defaults(std::move(preferences))
    {
        auto activate = std::make_unique<FakeActivator>();
        activator = activate.get();
        PlatformAdapters adapters{std::make_shared<FakeInstalledApps>(),
                                  std::move(activate),
                                  std::make_unique<FakePermissions>(),
                                  std::make_unique<FakeLoginItem>(),
                                  std::make_unique<FakeRemapper>(),
                                  std::make_unique<FakeEventTap>(),
                                  std::make_shared<FakeSystemValues>(),
                                  std::make_shared<KeyLabel>(),
                                  {},
                                  {},
                                  {}};
        model = AppModelFactory::make(std::move(adapters), defaults, {{u"JUMPLET_LOCAL_DIR"_s, local}},
                                      Locations::folderName(), u"Default"_s);
        model->setSyncFolderCheckInterval(std::chrono::milliseconds(20));
    }

    std::shared_ptr<InMemoryUserDefaults> defaults;
    FakeActivator* activator = nullptr;
    std::unique_ptr<AppModel> model;
};

} // namespace

class StorageFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void fullDiskKeepsWhatWasStored();
    void fullDiskIsReportedUntilASaveSucceeds();
    void readOnlyBindingsFolder();
    void syncFolderGoneAndBack();
    void bindingFileReplacedByAFolder();
    void jumpCountsHeldByAnotherWriter_data();
    void jumpCountsHeldByAnotherWriter();

private:
    // Makes writes into folder fail for lack of space: a small file system filled up when this process may
    // mount one, otherwise a file size limit on the process (writes past it fail as on a full disk).
    class FullDisk {
    public:
        FullDisk(const QString& folder, bool mounted) : m_folder(folder), m_mounted(mounted) {}
        ~FullDisk() { release(); }

        void fill()
        {
            if (!m_mounted) {
                m_limit = std::make_unique<FileSizeLimit>(200);
                return;
            }
            QFile filler(QDir(m_folder).filePath(u"filler"_s));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            // The last partial blocks, so that not even a small file fits.
            while (filler.write("x", 1) == 1 && filler.flush()) {
            }
        }

        void release()
        {
            m_limit.reset();
            QFile::remove(QDir(m_folder).filePath(u"filler"_s));
        }

    private:
        QString m_folder;
        bool m_mounted;
        std::unique_ptr<FileSizeLimit> m_limit;
    };

    // A data folder; a small file system of its own when the test can mount one.
    QString dataFolder(const QString& name, bool& mounted);
    // Makes path read-only, by permissions or, for the superuser, a read-only bind mount; false when neither
    // is possible here.
    bool makeReadOnly(const QString& path);
    void makeWritable(const QString& path);

    bool m_canMount = false;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_mounts;
};

void StorageFaultsTest::initTestCase()
{
    AppCopy::install();
    m_canMount = enterPrivateMountNamespace();
    if (!m_canMount)
        qInfo("no mount namespace: a file size limit stands in for a full disk");
}

void StorageFaultsTest::cleanupTestCase()
{
    for (const QString& path : std::as_const(m_mounts))
        unmount(path);
    m_dir.reset();
}

void StorageFaultsTest::init()
{
    for (const QString& path : std::as_const(m_mounts))
        unmount(path);
    m_mounts.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString StorageFaultsTest::dataFolder(const QString& name, bool& mounted)
{
    const QString folder = m_dir->filePath(name);
    mounted = m_canMount && mountSmallFileSystem(folder, 64);
    if (mounted)
        m_mounts.prepend(folder);
    else
        QDir().mkpath(folder);
    return folder;
}

bool StorageFaultsTest::makeReadOnly(const QString& path)
{
    if (geteuid() != 0) {
        const QFileInfo info(path);
        return QFile::setPermissions(path,
                                     info.isDir() ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
    }
    if (!m_canMount || !bindReadOnly(path))
        return false;
    m_mounts.prepend(path);
    return true;
}

void StorageFaultsTest::makeWritable(const QString& path)
{
    if (geteuid() != 0) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return;
    }
    unmount(path);
    m_mounts.removeAll(path);
}

void StorageFaultsTest::fullDiskKeepsWhatWasStored()
{
    bool mounted = false;
    const QString data = dataFolder(u"data"_s, mounted);
    const QString bindings = data + u"/bindings"_s;
    KeyBindingFileStore bindingStore(bindings);
    JumpCountsJSONStore jumpStore(data + u"/jumps.json"_s);
    ProfileJSONStore profileStore(data + u"/profiles.json"_s);
    const KeyBinding stored = bindingOn(keyS, safari);
    QCOMPARE(bindingStore.save({stored}), KeyBindingStorePort::Outcome::saved);
    QVERIFY(jumpStore.save({{u"A"_s, 3}}));
    const ProfilesFile profiles = profileStore.load(u"Default"_s);
    const QMap<QString, QByteArray> before = tree(data);

    FullDisk disk(data, mounted);
    disk.fill();
    const QString longName = QString(300, u'n');
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save binding for key 1: .+"_s));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save binding for key 46: .+"_s));
    QCOMPARE(bindingStore.save({bindingOn(keyS, safari, longName), bindingOn(keyM, mail, longName)}),
             KeyBindingStorePort::Outcome::failed);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save jump counts: .+"_s));
    JumpCounts many;
    for (int i = 0; i < 40; ++i)
        many.insert(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), i);
    QVERIFY(!jumpStore.save(many));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save profiles: .+"_s));
    QVERIFY(
        !profileStore.save(ProfilesFile{{Profile{Profile::defaultID(), longName}}, Profile::defaultID()}));
    disk.release();

    // Every file as it was, and no half-written temporary file beside them.
    QCOMPARE(tree(data), before);
    QCOMPARE(bindingStore.load(), QList<KeyBinding>{stored});
    QCOMPARE(jumpStore.load(), (JumpCounts{{u"A"_s, 3}}));
    QCOMPARE(profileStore.load(u"Other"_s), profiles);

    QCOMPARE(bindingStore.save({bindingOn(keyM, mail, longName)}), KeyBindingStorePort::Outcome::saved);
    QVERIFY(jumpStore.save(many));
    QCOMPARE(jumpStore.load(), many);
}

void StorageFaultsTest::fullDiskIsReportedUntilASaveSucceeds()
{
    bool mounted = false;
    const QString data = dataFolder(u"data"_s, mounted);
    // Counts of bindings long gone stay in the file and make every save of it larger than a small limit.
    JumpCounts old;
    for (int i = 0; i < 40; ++i)
        old.insert(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), i);
    QVERIFY(JumpCountsJSONStore(data + u"/jumps.json"_s).save(old));
    FileModel files(data);
    AppModel& model = *files.model;
    model.setBinding(keyS, safari);
    const QString bindings = model.locations().bindingsFolder(Profile::defaultID());
    const QMap<QString, QByteArray> before = tree(data);
    QVERIFY(model.setupIssues().isEmpty());

    FullDisk disk(data, mounted);
    disk.fill();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save binding for key 46: .+"_s));
    model.setBinding(keyM, AppInfo{mail.bundleIdentifier, QString(300, u'm'), {}});
    QCOMPARE(model.failedWriteFolder(), std::optional(bindings));
    QVERIFY(model.setupIssues().contains(SetupIssue::changesNotSaved(bindings)));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save jump counts: .+"_s));
    model.activate(safari.bundleIdentifier, true);
    QTRY_COMPARE(model.failedWriteFolder(), std::optional(data + u"/jumps.json"_s));
    disk.release();
    QCOMPARE(tree(data), before);

    // The file that failed last is written again with the next jump; the issue goes with it.
    model.activate(safari.bundleIdentifier, true);
    QTRY_VERIFY(!model.failedWriteFolder());
    QVERIFY(!hasIssue(model, SetupIssue::Kind::changesNotSaved));
    const QString id = CanonicalUuid::format(model.bindings().first().id);
    QCOMPARE(JumpCountsJSONStore(data + u"/jumps.json"_s).load().value(id), 2);
}

void StorageFaultsTest::readOnlyBindingsFolder()
{
    const QString data = m_dir->filePath(u"data"_s);
    FileModel files(data);
    AppModel& model = *files.model;
    model.start();
    model.setBinding(keyS, safari);
    model.setBinding(keyM, mail);
    const QString bindings = model.locations().bindingsFolder(Profile::defaultID());
    const QMap<QString, QByteArray> before = tree(bindings);
    if (!makeReadOnly(bindings))
        QSKIP("this process can make no folder read-only");

    const QStringList stored = bundleIdentifiers(model.bindings());
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save binding for key 45: .+"_s));
    model.setBinding(keyN, notes);
    QVERIFY(model.setupIssues().contains(SetupIssue::changesNotSaved(bindings)));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not remove binding for key 46: .+"_s));
    model.removeBinding(KeyBindingList::binding(model.bindings(), keyM.keyCode)->id);
    // The model shows what the folder holds: neither the binding it could not add nor the removal.
    QCOMPARE(bundleIdentifiers(model.bindings()), stored);
    QCOMPARE(tree(bindings), before);
    makeWritable(bindings);

    // Made again, the change is written and the issue goes.
    model.setBinding(keyN, notes);
    QVERIFY(!model.failedWriteFolder());
    QTRY_COMPARE(bundleIdentifiers(model.bindings()),
                 bundleIdentifiers({bindingOn(keyS, safari), bindingOn(keyM, mail), bindingOn(keyN, notes)}));
}

void StorageFaultsTest::syncFolderGoneAndBack()
{
    const QString local = m_dir->filePath(u"local"_s);
    const QString drive = m_dir->filePath(u"drive"_s);
    const QString unplugged = m_dir->filePath(u"drive-unplugged"_s);
    KeyBindingFileStore(local + u"/bindings"_s).save({bindingOn(keyM, mail)});
    KeyBindingFileStore(drive + u"/bindings"_s).save({bindingOn(keyS, safari)});
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    defaults->setString(u"syncMode"_s, u"custom"_s);
    defaults->setString(u"syncFolderPath"_s, drive);
    FileModel files(local, defaults);
    AppModel& model = *files.model;
    model.start();
    QCOMPARE(model.locations().portable, drive);
    QCOMPARE(bundleIdentifiers(model.bindings()), QStringList{safari.bundleIdentifier});
    const QMap<QString, QByteArray> onDrive = tree(drive);

    QTest::ignoreMessage(
        QtCriticalMsg,
        qPrintable(
            u"the synchronised folder %1 is gone, reading the bindings kept on this machine"_s.arg(drive)));
    QVERIFY(QDir().rename(drive, unplugged));
    QTRY_COMPARE(model.locations().portable, local);
    QCOMPARE(bundleIdentifiers(model.bindings()), QStringList{mail.bundleIdentifier});
    QVERIFY(model.setupIssues().contains(SetupIssue::syncFolderMissing(drive)));
    QCOMPARE(model.syncMode(), SyncMode::custom);
    // An edit meanwhile goes to this machine's copy and makes no folder where the drive was.
    model.setBinding(keyN, notes);
    QVERIFY(!QFileInfo::exists(drive));
    QCOMPARE(bundleIdentifiers(KeyBindingFileStore(local + u"/bindings"_s).load()),
             bundleIdentifiers({bindingOn(keyM, mail), bindingOn(keyN, notes)}));

    QTest::ignoreMessage(QtInfoMsg, qPrintable(u"the synchronised folder %1 is back"_s.arg(drive)));
    QVERIFY(QDir().rename(unplugged, drive));
    QTRY_COMPARE(model.locations().portable, drive);
    QCOMPARE(bundleIdentifiers(model.bindings()), QStringList{safari.bundleIdentifier});
    QVERIFY(!hasIssue(model, SetupIssue::Kind::syncFolderMissing));
    QCOMPARE(tree(drive), onDrive);
    // The watch is on the folder in use again.
    KeyBindingFileStore(drive + u"/bindings"_s).save({bindingOn(keyM, mail)});
    QTRY_COMPARE(model.bindings().size(), 2);
}

void StorageFaultsTest::bindingFileReplacedByAFolder()
{
    const QString data = m_dir->filePath(u"data"_s);
    const QString bindings = data + u"/bindings"_s;
    KeyBindingFileStore store(bindings);
    const KeyBinding kept = bindingOn(keyS, safari);
    QCOMPARE(store.save({kept}), KeyBindingStorePort::Outcome::saved);
    writeBytes(bindings + u"/46.json/inside.txt"_s, "not a binding");
    const QMap<QString, QByteArray> before = tree(bindings);

    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(u"^skipping unreadable binding file 46\\.json: .*folder"_s));
    QCOMPARE(store.load(), QList<KeyBinding>{kept});
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save binding for key 46: .+"_s));
    QCOMPARE(store.save({kept, bindingOn(keyM, mail)}), KeyBindingStorePort::Outcome::failed);
    // A folder there is no binding to remove, and it is left alone.
    QCOMPARE(store.remove(keyM.keyCode), KeyBindingStorePort::Outcome::saved);
    QCOMPARE(tree(bindings), before);

    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^skipping unreadable binding file 46.+"_s));
    FileModel files(data);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save binding for key 46: .+"_s));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^skipping unreadable binding file 46.+"_s));
    files.model->setBinding(keyM, mail);
    QVERIFY(files.model->setupIssues().contains(SetupIssue::changesNotSaved(bindings)));
    // The model shows what is stored, not the binding it could not write.
    QCOMPARE(files.model->bindings(), QList<KeyBinding>{kept});
    QCOMPARE(tree(bindings), before);
}

void StorageFaultsTest::jumpCountsHeldByAnotherWriter_data()
{
    QTest::addColumn<QString>("hold");
    QTest::newRow("flock") << u"flock"_s;
    QTest::newRow("lockf") << u"lockf"_s;
    QTest::newRow("read-only file") << u"read-only"_s;
}

void StorageFaultsTest::jumpCountsHeldByAnotherWriter()
{
    QFETCH(QString, hold);
    const QString path = m_dir->filePath(u"jumps.json"_s);
    JumpCountsJSONStore store(path);
    QVERIFY(store.save({{u"A"_s, 3}}));
    const QByteArray before = readBytes(path);

    pid_t holder = -1;
    if (hold == u"read-only"_s) {
        if (!makeReadOnly(path))
            QSKIP("this process can make no file read-only");
    } else {
        // Another process holds an exclusive lock on the file, as a careless second writer would.
        int ready[2];
        QVERIFY(pipe(ready) == 0);
        holder = fork();
        QVERIFY(holder >= 0);
        if (holder == 0) {
            const int fd = open(QFile::encodeName(path).constData(), O_RDWR);
            const bool locked = hold == u"flock"_s ? flock(fd, LOCK_EX) == 0 : lockf(fd, F_LOCK, 0) == 0;
            if (!locked || write(ready[1], "r", 1) != 1)
                _exit(1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char byte = 0;
        QCOMPARE(read(ready[0], &byte, 1), 1);
        close(ready[0]);
    }

    // The lock is advisory and the counts are replaced whole: reading and writing go on.
    QCOMPARE(store.load(), (JumpCounts{{u"A"_s, 3}}));
    if (holder < 0)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save jump counts: .+"_s));
    const bool saved = store.save({{u"A"_s, 4}});
    if (holder > 0) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        QVERIFY(saved);
        QCOMPARE(store.load(), (JumpCounts{{u"A"_s, 4}}));
        return;
    }
    // A read-only file stays as it was, and the user is told.
    QVERIFY(!saved);
    QCOMPARE(store.load(), (JumpCounts{{u"A"_s, 3}}));
    QCOMPARE(readBytes(path), before);
    makeWritable(path);
    QVERIFY(store.save({{u"A"_s, 4}}));
}

QTEST_GUILESS_MAIN(StorageFaultsTest)
#include "tst_storagefaults.moc"
