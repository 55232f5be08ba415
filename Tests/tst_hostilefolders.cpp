// Data folders whose contents another person or program arranged to harm the user: links where files and
// folders should be, a pipe, a name that is not UTF-8. Every command that writes runs over them, the model
// built over real stores in a temporary home as the program builds it; nothing outside the data folders may
// change, and nothing the user kept inside them may go.
#include "BindingFixtures.h"
#include "PortDoubles.h"
#include "TestFiles.h"

#include "AppCopy.h"
#include "AppModelFactory.h"
#include "Logic/CanonicalUuid.h"
#include "Model/KeyBindingList.h"
#include "Storage/JSONFile.h"
#include "Storage/JSONFileUserDefaults.h"
#include "Storage/KeyBindingFileStore.h"
#include "Storage/ProfileJSONStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace BindingFixtures;

namespace {

const QUuid workID = QUuid(u"8D2F6A0C-1B7E-4C2A-9F3D-5E6B7A8C9D0E"_s);
const BoundKey keyB{11, u"B"_s};

// Another computer's version of S, and a file that claims B under a name that is not B's.
const QByteArray& conflictingBytes()
{
    static const QByteArray bytes = JSONFile::encode(bindingOn(keyS, notes).toJson());
    return bytes;
}

const QByteArray& claimingBytes()
{
    static const QByteArray bytes = JSONFile::encode(bindingOn(keyB, notes).toJson());
    return bytes;
}

enum class Hostile {
    linkToAFileOutside,
    danglingLink,
    linkToAPipe,
    linkedProfileFolder,
    linkedBindingsFolder,
    nonUtf8Name,
    conflictCopy,
    mismatchedKeyCode
};

struct Entry {
    QByteArray kind;    // "file", "link", "folder", "other"
    QByteArray content; // the file's hash or the link's target

    friend bool operator==(const Entry&, const Entry&) = default;
};

// Every name below folder, by its bytes (a name need not be UTF-8), with its type and its content or link
// target; links are listed, never followed. Folders named in skipped are left out with what they hold.
void walk(const QByteArray& folder, const QList<QByteArray>& skipped, QMap<QByteArray, Entry>& entries)
{
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return;
    while (const dirent* item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        if (skipped.contains(path))
            continue;
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0)
            continue;
        if (S_ISLNK(status.st_mode)) {
            char target[4096];
            const ssize_t size = ::readlink(path.constData(), target, sizeof target);
            entries.insert(path, {"link", QByteArray(target, qMax<ssize_t>(size, 0))});
        } else if (S_ISDIR(status.st_mode)) {
            entries.insert(path, {"folder", {}});
            walk(path, skipped, entries);
        } else if (S_ISREG(status.st_mode)) {
            QByteArray bytes;
            // A name that is not UTF-8 does not survive QFile's decoding: read it by its bytes.
            if (FILE* raw = std::fopen(path.constData(), "rb")) {
                char buffer[4096];
                size_t count = 0;
                while ((count = std::fread(buffer, 1, sizeof buffer, raw)) > 0)
                    bytes.append(buffer, qsizetype(count));
                std::fclose(raw);
            }
            entries.insert(path, {"file", bytes});
        } else {
            entries.insert(path, {"other", {}});
        }
    }
    ::closedir(dir);
}

QMap<QByteArray, Entry> tree(const QString& folder, const QStringList& skipped = {})
{
    QList<QByteArray> skippedPaths;
    for (const QString& path : skipped)
        skippedPaths.append(QFile::encodeName(path));
    QMap<QByteArray, Entry> entries;
    walk(QFile::encodeName(folder), skippedPaths, entries);
    return entries;
}

// The contents of every file and the target of every link under the folders, wherever they lie.
QMultiMap<QByteArray, QByteArray> contents(const QStringList& folders)
{
    QMultiMap<QByteArray, QByteArray> found;
    for (const QString& folder : folders) {
        const QMap<QByteArray, Entry> entries = tree(folder);
        for (const Entry& entry : entries)
            found.insert(entry.kind, entry.content);
    }
    return found;
}

// The names whose entries differ, for the failure message.
QString changes(const QMap<QByteArray, Entry>& before, const QMap<QByteArray, Entry>& after)
{
    QStringList names;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value())
            names.append(QString::fromUtf8(it.key()));
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            names.append(u"new "_s + QString::fromUtf8(it.key()));
    }
    return names.join(u", "_s);
}

// QTemporaryDir cannot delete a name that is not UTF-8: this takes everything by its bytes.
int removeEntry(const char* path, const struct stat*, int, FTW*)
{
    return ::remove(path);
}

void removeTree(const QString& folder)
{
    ::nftw(QFile::encodeName(folder).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

class HostileFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCommandStaysInside_data();
    void everyCommandStaysInside();
    void cleanup();

private:
    void plant(Hostile hostile);
    std::unique_ptr<AppModel> buildModel();
    void runEveryCommand(AppModel& model);

    QString home(const QString& name) const { return m_home->filePath(name); }
    QString local() const { return home(u".local/share/Jumplet"_s); }
    QString shared() const { return home(u"Sync"_s); }

    std::unique_ptr<QTemporaryDir> m_home;
};

void HostileFoldersTest::initTestCase()
{
    AppCopy::install();
    // The refusals are logged at every turn; the test looks at the files, not at the log.
    QLoggingCategory::setFilterRules(u"*.critical=false\n*.info=false"_s);
}

void HostileFoldersTest::everyCommandStaysInside_data()
{
    QTest::addColumn<Hostile>("hostile");
    QTest::newRow("a link to a file outside") << Hostile::linkToAFileOutside;
    QTest::newRow("a dangling link") << Hostile::danglingLink;
    QTest::newRow("a link to a pipe") << Hostile::linkToAPipe;
    QTest::newRow("a linked profile folder") << Hostile::linkedProfileFolder;
    QTest::newRow("a linked bindings folder") << Hostile::linkedBindingsFolder;
    QTest::newRow("a file whose name is not UTF-8") << Hostile::nonUtf8Name;
    QTest::newRow("a conflict copy") << Hostile::conflictCopy;
    QTest::newRow("a file claiming another key") << Hostile::mismatchedKeyCode;
}

void HostileFoldersTest::cleanup()
{
    if (m_home)
        removeTree(m_home->path());
    m_home.reset();
}

void HostileFoldersTest::plant(Hostile hostile)
{
    // The user's own files outside the data folders.
    writeBytes(home(u".bashrc"_s), "echo hello\n");
    writeBytes(home(u"Documents/1.json"_s),
               JSONFile::encode(bindingOn(keyS, mail, u"looks like a binding"_s).toJson()));
    writeBytes(home(u"Documents/letter.txt"_s), "Dear ...");
    QCOMPARE(::mkfifo(QFile::encodeName(home(u"pipe"_s)).constData(), 0600), 0);

    // Synchronisation is on; the default bindings and a second profile's are in the synchronised folder,
    // with a file of the user's beside the bindings.
    const QString bindings = shared() + u"/bindings"_s;
    const QString work = shared() + u"/bindings-"_s + CanonicalUuid::format(workID);
    JSONFileUserDefaults preferences(local() + u"/preferences.json"_s);
    preferences.setString(u"syncMode"_s, u"custom"_s);
    preferences.setString(u"syncFolderPath"_s, shared());
    QVERIFY(ProfileJSONStore(local() + u"/profiles.json"_s)
                .save(ProfilesFile{{Profile{Profile::defaultID(), u"Default"_s}, Profile{workID, u"Work"_s}},
                                   Profile::defaultID()}));
    QCOMPARE(KeyBindingFileStore(bindings).save({bindingOn(keyS, safari)}),
             KeyBindingStorePort::Outcome::saved);
    writeBytes(bindings + u"/readme.txt"_s, "the user's notes");
    QCOMPARE(KeyBindingFileStore(work).save({bindingOn(keyM, mail)}), KeyBindingStorePort::Outcome::saved);

    const auto link = [](const QString& target, const QString& at) { QVERIFY(QFile::link(target, at)); };
    switch (hostile) {
    case Hostile::linkToAFileOutside:
        link(home(u".bashrc"_s), bindings + u"/45.json"_s);
        link(home(u".bashrc"_s), bindings + u"/46.json"_s);
        link(home(u".bashrc"_s), local() + u"/jumps.json"_s);
        break;
    case Hostile::danglingLink:
        link(home(u".bash_aliases"_s), bindings + u"/45.json"_s);
        link(home(u".bash_aliases"_s), bindings + u"/46.json"_s);
        link(home(u".bash_aliases"_s), local() + u"/jumps.json"_s);
        break;
    case Hostile::linkToAPipe:
        link(home(u"pipe"_s), bindings + u"/45.json"_s);
        link(home(u"pipe"_s), local() + u"/jumps.json"_s);
        break;
    case Hostile::linkedProfileFolder:
        QVERIFY(QDir(work).removeRecursively());
        link(home(u"Documents"_s), work);
        break;
    case Hostile::linkedBindingsFolder:
        QVERIFY(QDir(bindings).removeRecursively());
        link(home(u"Documents"_s), bindings);
        break;
    case Hostile::nonUtf8Name: {
        const QByteArray name = QFile::encodeName(bindings) + "/\xff\xfe.json";
        FILE* file = std::fopen(name.constData(), "wb");
        QVERIFY(file);
        std::fputs("not UTF-8", file);
        std::fclose(file);
        break;
    }
    // Neither is a binding: they stay as they are, whatever the commands write beside them.
    case Hostile::conflictCopy:
        writeBytes(bindings + u"/1.sync-conflict-20250301-093000-ABCDEFG.json"_s, conflictingBytes());
        break;
    case Hostile::mismatchedKeyCode:
        writeBytes(bindings + u"/x.json"_s, claimingBytes());
        break;
    }
}

std::unique_ptr<AppModel> HostileFoldersTest::buildModel()
{
    auto defaults = std::make_shared<JSONFileUserDefaults>(local() + u"/preferences.json"_s);
    auto model = AppModelFactory::make(fakeAdapters(), defaults, {{u"JUMPLET_LOCAL_DIR"_s, local()}},
                                       Locations::folderName(), u"Default"_s);
    model->setFolderChooser([this] { return std::optional(shared()); });
    return model;
}

void HostileFoldersTest::runEveryCommand(AppModel& model)
{
    const auto bindingOnKey = [&model](const BoundKey& key) {
        const std::optional<KeyBinding> binding = KeyBindingList::binding(model.bindings(), key.keyCode);
        return binding ? binding->id : QUuid();
    };
    const auto switchSync = [&model](SyncMode mode) {
        model.setSync(mode);
        if (model.pendingCloudFiles())
            model.confirmSync(SyncStart::replaceCloud);
        QTRY_VERIFY(!model.isSyncSwitching());
    };

    model.setBinding(keyM, mail);
    model.setBinding(keyN, notes);
    model.moveBinding(keyS.keyCode, keyB);
    model.moveBinding(keyM.keyCode, keyN); // a swap
    model.removeBinding(bindingOnKey(keyN));
    model.importBindings({bindingOn(keyN, safari)}, false);
    model.completeOnboarding({SuggestedBinding{notes, keyS}});
    model.createProfile();
    const QUuid copy = model.activeProfile().id;
    model.switchToProfile(workID);
    model.setBinding(keyN, mail);
    model.removeBinding(bindingOnKey(keyM));
    model.removeBinding(bindingOnKey(keyS));
    model.switchToProfile(copy);
    switchSync(SyncMode::off);
    model.setBinding(keyB, notes);
    switchSync(SyncMode::custom);
    model.setBinding(keyB, mail);
    model.deleteProfile(workID);
    model.deleteProfile(Profile::defaultID());
    switchSync(SyncMode::off);
    model.deleteProfile(copy);
}

void HostileFoldersTest::everyCommandStaysInside()
{
    QFETCH(Hostile, hostile);
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    plant(hostile);
    if (QTest::currentTestFailed())
        return;
    const QStringList dataFolders{local(), shared()};
    const QMap<QByteArray, Entry> outside = tree(m_home->path(), dataFolders);
    const QMultiMap<QByteArray, QByteArray> inside = contents(dataFolders);

    std::unique_ptr<AppModel> model = buildModel();
    model->start();
    runEveryCommand(*model);
    if (QTest::currentTestFailed())
        return;
    model.reset();

    const QMap<QByteArray, Entry> outsideAfter = tree(m_home->path(), dataFolders);
    QVERIFY2(outsideAfter == outside, qPrintable(u"changed outside: "_s + changes(outside, outsideAfter)));
    const QMultiMap<QByteArray, QByteArray> after = contents(dataFolders);
    // The user's files inside are all still there, wherever a command set them aside.
    for (const QByteArray& kept :
         {QByteArray("the user's notes"), QByteArray("not UTF-8"), conflictingBytes(), claimingBytes()}) {
        if (inside.contains("file", kept))
            QVERIFY2(after.contains("file", kept), kept.constData());
    }
    // No link was made: any link now was one planted, perhaps under another name.
    const QList<QByteArray> plantedTargets = inside.values("link");
    for (const QByteArray& target : after.values("link"))
        QVERIFY2(plantedTargets.contains(target), target.constData());
}

QTEST_GUILESS_MAIN(HostileFoldersTest)
#include "tst_hostilefolders.moc"
