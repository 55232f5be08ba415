/*
 * Tests how the sync settings pick the local and portable folders, read the stored sync mode and
 * copy the bindings between the local and shared folders when the mode is switched. init() gives
 * each test a fresh temporary folder, empty in-memory preferences, a HOME inside that folder and
 * an environment that sets only the local override. A test writes files, calls apply or the static
 * carry and bringBack, waits for the switch's future with finished(), and then compares folder
 * contents and stored preferences. The helpers list folders in sorted order and take whole-tree
 * snapshots so that a "changes nothing" check can compare folders before and after.
 */
#include "Locations.h"
#include "Model/Profile.h"
#include "Storage/InMemoryUserDefaults.h"
#include "SyncSettings.h"

#include "TestFiles.h"
#include <QDirIterator>
#include <QTemporaryDir>

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Variable names passed to SyncSettings and SyncLocations::standard; the tests give their values
// through a hash, not the process environment.
const QString localKey = u"JUMPLET_TEST_LOCAL_DIR"_s;
const QString portableKey = u"JUMPLET_TEST_PORTABLE_DIR"_s;

// Sorting keeps the list independent of directory order, so tests can pick entries by index, as
// with "bindings" before "bindings (replaced …)".
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The names a set-aside may get, allowing for the minute turning over during the test.
QStringList replacedNames(const QDateTime& before, const QDateTime& after, const QString& base,
                          const QString& extension)
{
    // Both timestamps are formatted with the C locale, so the digits do not depend on the system
    // locale; when the minute does not change, the two names are identical, which is harmless for
    // contains().
    QStringList names;
    for (const QDateTime& time : {before, after})
        names.append(base + u" (replaced "_s + QLocale::c().toString(time, u"yyyy-MM-dd HHmm"_s) + u')' +
                     extension);
    return names;
}

// Every file below folder, hidden ones too, with its bytes; a folder shows as an entry with no bytes.
QMap<QString, QByteArray> tree(const QString& folder)
{
    // A QMap is ordered by relative path, so two snapshots are equal only when they hold the same
    // paths with the same bytes.
    QMap<QString, QByteArray> files;
    // Hidden and System make dot files and special entries count too; Subdirectories makes the
    // walk descend into every level.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative paths let snapshots of different roots be compared, as folderBelowTheBindings
        // does with the bindings and their copy.
        files.insert(QDir(folder).relativeFilePath(path),
                     it.fileInfo().isDir() ? QByteArray() : readBytes(path));
    }
    return files;
}

// A switch ends on this thread's event loop, so it is waited for while that loop runs.
SyncOutcome finished(const QFuture<SyncOutcome>& future)
{
    // QVERIFY returns from the function it is in, so wrapping it in a void lambda lets this helper
    // still return a value; qWaitFor processes events while polling for up to 20 seconds.
    [&] { QVERIFY(QTest::qWaitFor([&] { return future.isFinished(); }, 20000)); }();
    return future.result();
}

} // namespace

// Each private slot is a test. Qt Test calls initTestCase once, init before every test, and each
// *_data slot to supply the rows of the test that has the same name.
class SyncTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void modeRawValues();
    void standardFolders_data();
    void standardFolders();
    void storedMode_data();
    void storedMode();
    void customFolderUsable_data();
    void customFolderUsable();
    void iCloudDrive();
    void filesAtFolder();
    void switchingOnAdoptsOrReplaces_data();
    void switchingOnAdoptsOrReplaces();
    void switchingOffBringsBack();
    void portableOverrideCopiesNothing();
    void sameFolderUnderAnotherNameCopiesNothing();
    void setAsideKeepsExtension();
    void replacingTwiceKeepsEveryEarlierCopy();
    void folderInsideTheBindings();
    void folderBelowTheBindings();
    void aSwitchWhileCopyingIsRefused();
    void aFailedCopyChangesNothing_data();
    void aFailedCopyChangesNothing();
    void locations();

private:
    // Builds a new SyncSettings on each call over the shared m_defaults, so preferences written by
    // one instance are read by the next; the cloud drive root is "Cloud Drive" under the test
    // home.
    SyncSettings settings()
    {
        return SyncSettings(m_defaults, u"Jumplet"_s, {u"bindings"_s}, localKey, portableKey, m_environment,
                            m_home + u"/Cloud Drive"_s);
    }
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Replaced in init, which destroys the previous QTemporaryDir and with it the previous test's
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<InMemoryUserDefaults> m_defaults;
    // Only the local override is set here, so without other changes the local folder is
    // <tmp>/local.
    QHash<QString, QString> m_environment;
    QString m_home;
};

void SyncTest::initTestCase()
{
    // Test mode sends QStandardPaths writable locations to test-only folders, so
    // applicationSupport does not touch the user's real data.
    QStandardPaths::setTestModeEnabled(true);
}

void SyncTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_shared<InMemoryUserDefaults>();
    m_home = path(u"home"_s);
    QVERIFY(QDir().mkpath(m_home));
    // Points HOME into the temporary folder so that anything taken from the home folder, such as
    // the cloud drive root, stays there.
    qputenv("HOME", m_home.toUtf8());
    m_environment = {{localKey, path(u"local"_s)}};
}

void SyncTest::modeRawValues()
{
    QCOMPARE(SyncModes::allCases(), (QList<SyncMode>{SyncMode::off, SyncMode::iCloud, SyncMode::custom}));
    for (const SyncMode mode : SyncModes::allCases())
        QCOMPARE(SyncModes::fromRawValue(SyncModes::rawValue(mode)), mode);
    QCOMPARE(SyncModes::rawValue(SyncMode::iCloud), u"iCloud"_s);
    QCOMPARE(SyncModes::fromRawValue(u"icloud"_s), std::nullopt);
}

void SyncTest::standardFolders_data()
{
    QTest::addColumn<QString>("localEnv");    // "-" for unset
    QTest::addColumn<QString>("portableEnv"); // "-" for unset
    QTest::addColumn<QString>("syncDirectory");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("portable");
    const QString unset = u"-"_s;
    // Relative values like "a" are resolved against the current folder. Without a sync directory
    // the portable folder falls back to the local one, a portable override beats the sync
    // directory, and with no overrides both are the application support folder.
    QTest::newRow("local override alone") << u"a"_s << unset << QString() << u"a"_s << u"a"_s;
    QTest::newRow("sync directory") << u"a"_s << unset << u"cloud"_s << u"a"_s << u"cloud"_s;
    QTest::newRow("portable override wins") << u"a"_s << u"p"_s << u"cloud"_s << u"a"_s << u"p"_s;
    QTest::newRow("no override") << unset << unset << QString() << u"<support>"_s << u"<support>"_s;
}

void SyncTest::standardFolders()
{
    QFETCH(QString, localEnv);
    QFETCH(QString, portableEnv);
    QFETCH(QString, syncDirectory);
    QFETCH(QString, local);
    QFETCH(QString, portable);
    const QString support = SyncLocations::applicationSupport(u"Jumplet"_s);
    QVERIFY(support.endsWith(u"/Jumplet"_s));
    const auto expected = [&](const QString& name) { return name == u"<support>"_s ? support : path(name); };

    // Relative paths are taken from the current folder.
    const QString previous = QDir::currentPath();
    // Makes relative overrides land inside the temporary folder; the previous current folder is
    // restored right after, so other tests are not affected.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QHash<QString, QString> environment;
    if (localEnv != u"-"_s)
        environment.insert(localKey, localEnv);
    if (portableEnv != u"-"_s)
        environment.insert(portableKey, portableEnv);
    const std::optional<QString> sync =
        syncDirectory.isEmpty() ? std::nullopt : std::optional(path(syncDirectory));
    const SyncLocations locations =
        SyncLocations::standard(u"Jumplet"_s, sync, localKey, portableKey, environment);
    QVERIFY(QDir::setCurrent(previous));

    QCOMPARE(locations.local, expected(local));
    QCOMPARE(locations.portable, expected(portable));
    // Nothing in this test creates "a", "p" or "cloud", so these checks require standard to create
    // both folders.
    QVERIFY(QFileInfo(locations.local).isDir());
    QVERIFY(QFileInfo(locations.portable).isDir());
}

void SyncTest::storedMode_data()
{
    // An invalid QVariant stands for a mode that was never stored.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<SyncMode>("mode");
    QTest::newRow("absent") << QVariant() << SyncMode::off;
    QTest::newRow("custom") << QVariant(u"custom"_s) << SyncMode::custom;
    QTest::newRow("iCloud") << QVariant(u"iCloud"_s) << SyncMode::iCloud;
    // A lower-case name and a non-string value both give off, the same as an absent one.
    QTest::newRow("icloud in lower case") << QVariant(u"icloud"_s) << SyncMode::off;
    QTest::newRow("not a string") << QVariant(true) << SyncMode::off;
}

void SyncTest::storedMode()
{
    QFETCH(QVariant, stored);
    QFETCH(SyncMode, mode);
    if (stored.isValid())
        m_defaults->setValue(u"syncMode"_s, stored);
    QCOMPARE(settings().mode(), mode);
    // Off is always available and never has a sync directory.
    if (mode == SyncMode::off) {
        QVERIFY(settings().isAvailable());
        QCOMPARE(settings().syncDirectory(), std::nullopt);
    }
}

void SyncTest::customFolderUsable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("usable");
    QTest::newRow("writable folder") << u"folder"_s << true;
    QTest::newRow("missing") << u"missing"_s << false;
    QTest::newRow("a file") << u"file"_s << false;
    QTest::newRow("read-only folder") << u"read-only"_s << false;
    QTest::newRow("not set") << u"unset"_s << false;
}

void SyncTest::customFolderUsable()
{
    QFETCH(QString, kind);
    QFETCH(bool, usable);
    const QString folder = path(u"custom"_s);
    if (kind == u"folder"_s || kind == u"read-only"_s)
        QVERIFY(QDir().mkpath(folder));
    if (kind == u"file"_s)
        writeBytes(folder, "");
    if (kind == u"read-only"_s) {
        // The superuser ignores permission bits, so the read-only case cannot be tested as that
        // user.
        if (geteuid() == 0)
            QSKIP("the superuser can write to any folder");
        // Read and enter without write, so the folder exists but cannot be written to.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    m_defaults->setString(u"syncMode"_s, u"custom"_s);
    if (kind != u"unset"_s)
        m_defaults->setString(u"syncFolderPath"_s, folder);

    QCOMPARE(settings().isAvailable(), usable);
    QCOMPARE(settings().syncDirectory(), usable ? std::optional(folder) : std::nullopt);
    const SyncLocations locations = SyncLocations::standard(u"Jumplet"_s, settings().syncDirectory(),
                                                            localKey, portableKey, m_environment);
    // An unusable custom folder gives no sync directory, so the portable folder falls back to the
    // local override.
    QCOMPARE(locations.portable, usable ? folder : path(u"local"_s));
    // The stored mode stays custom even when the folder cannot be used; only the folder that is
    // actually used changes.
    QCOMPARE(m_defaults->string(u"syncMode"_s), u"custom"_s);
    // Restores write permission so that QTemporaryDir can delete the folder.
    if (kind == u"read-only"_s)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void SyncTest::iCloudDrive()
{
    m_defaults->setString(u"syncMode"_s, u"iCloud"_s);
    QVERIFY(!settings().isAvailable());
    QCOMPARE(settings().syncDirectory(), std::nullopt);

    const QString root = m_home + u"/Cloud Drive"_s;
    QVERIFY(QDir().mkpath(root));
    QVERIFY(settings().isAvailable());
    QCOMPARE(settings().syncDirectory(), root + u"/Jumplet"_s);
    // Becoming available also creates the app's folder inside the drive.
    QVERIFY(QFileInfo(root + u"/Jumplet"_s).isDir());

    // A platform without a cloud drive never uses one, whatever the preferences say.
    const SyncSettings withoutDrive(m_defaults, u"Jumplet"_s, {u"bindings"_s}, localKey, portableKey,
                                    m_environment, std::nullopt);
    QVERIFY(!withoutDrive.isAvailable());
    QCOMPARE(withoutDrive.syncDirectory(), std::nullopt);
}

void SyncTest::filesAtFolder()
{
    const QString folder = path(u"shared"_s);
    writeBytes(folder + u"/bindings/1.json"_s, "{}");
    writeBytes(folder + u"/other"_s, "");
    // Only names from the portable list count, so "other" is ignored. A missing folder and off
    // mode both give an empty list.
    QCOMPARE(settings().files(SyncMode::custom, folder), QStringList{u"bindings"_s});
    QCOMPARE(settings().files(SyncMode::custom, path(u"missing"_s)), QStringList());
    QCOMPARE(settings().files(SyncMode::off, folder), QStringList());
    // Without a folder, the stored one.
    m_defaults->setString(u"syncFolderPath"_s, folder);
    QCOMPARE(settings().files(SyncMode::custom, std::nullopt), QStringList{u"bindings"_s});
}

void SyncTest::switchingOnAdoptsOrReplaces_data()
{
    QTest::addColumn<SyncStart>("start");
    QTest::newRow("adopt") << SyncStart::adoptCloud;
    QTest::newRow("replace") << SyncStart::replaceCloud;
}

void SyncTest::switchingOnAdoptsOrReplaces()
{
    QFETCH(SyncStart, start);
    const QString local = path(u"local"_s);
    const QString shared = path(u"shared"_s);
    // The local side holds the default bindings, a pipe, another profile's bindings and a profiles
    // file; only the first should reach the shared folder.
    writeBytes(local + u"/bindings/1.json"_s, "local");
    // A pipe is not carried: reading it would wait for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(local + u"/bindings/pipe"_s).constData(), 0600), 0);
    writeBytes(local + u"/bindings-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0/2.json"_s, "other profile");
    writeBytes(local + u"/profiles.json"_s, "profiles");
    writeBytes(shared + u"/bindings/1.json"_s, "shared");

    SyncSettings sync = settings();
    const QDateTime before = QDateTime::currentDateTime();
    QFuture<SyncOutcome> future = sync.apply(SyncMode::custom, shared, start);
    // The preferences are already written when apply returns, before the copy ends.
    QCOMPARE(m_defaults->string(u"syncMode"_s), u"custom"_s);
    QCOMPARE(m_defaults->string(u"syncFolderPath"_s), shared);
    const SyncLocations locations = finished(future).locations;
    const QDateTime after = QDateTime::currentDateTime();

    QCOMPARE(locations, (SyncLocations{local, shared}));
    // Only the default profile's bindings travel; the local copy stays.
    QCOMPARE(readBytes(local + u"/bindings/1.json"_s), QByteArray("local"));
    QVERIFY(!QFileInfo::exists(shared + u"/profiles.json"_s));
    QVERIFY(!QFileInfo::exists(shared + u"/bindings-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"_s));
    // Adopting leaves the shared folder as it was. Replacing puts the local bindings there
    // (without the pipe) and keeps the old shared copy under a "(replaced …)" name, which sorts
    // after "bindings" and so is at index 1.
    if (start == SyncStart::adoptCloud) {
        QCOMPARE(entries(shared), QStringList{u"bindings"_s});
        QCOMPARE(readBytes(shared + u"/bindings/1.json"_s), QByteArray("shared"));
    } else {
        QCOMPARE(entries(shared + u"/bindings"_s), QStringList{u"1.json"_s});
        QCOMPARE(readBytes(shared + u"/bindings/1.json"_s), QByteArray("local"));
        const QStringList names = entries(shared);
        QCOMPARE(names.size(), 2);
        QVERIFY2(replacedNames(before, after, u"bindings"_s, QString()).contains(names.at(1)),
                 qPrintable(names.at(1)));
        QCOMPARE(readBytes(shared + u'/' + names.at(1) + u"/1.json"_s), QByteArray("shared"));
    }
}

void SyncTest::switchingOffBringsBack()
{
    const QString local = path(u"local"_s);
    const QString shared = path(u"shared"_s);
    writeBytes(local + u"/bindings/1.json"_s, "old local");
    writeBytes(local + u"/bindings/2.json"_s, "only local");
    writeBytes(shared + u"/bindings/1.json"_s, "shared");
    m_defaults->setString(u"syncMode"_s, u"custom"_s);
    m_defaults->setString(u"syncFolderPath"_s, shared);

    const SyncLocations locations =
        finished(settings().apply(SyncMode::off, std::nullopt, SyncStart::adoptCloud)).locations;
    QCOMPARE(locations, (SyncLocations{local, local}));
    QCOMPARE(m_defaults->string(u"syncMode"_s), u"off"_s);
    // Switching off keeps the stored folder path; only the mode becomes off.
    QCOMPARE(m_defaults->string(u"syncFolderPath"_s), shared);
    // The local bindings are replaced as a whole; the synchronised copy remains.
    QCOMPARE(entries(local + u"/bindings"_s), QStringList{u"1.json"_s});
    // 2.json existed only locally and is gone, because the whole local bindings folder is
    // replaced.
    QCOMPARE(readBytes(local + u"/bindings/1.json"_s), QByteArray("shared"));
    QCOMPARE(readBytes(shared + u"/bindings/1.json"_s), QByteArray("shared"));
}

void SyncTest::portableOverrideCopiesNothing()
{
    const QString portable = path(u"portable"_s);
    const QString shared = path(u"shared"_s);
    m_environment.insert(portableKey, portable);
    writeBytes(portable + u"/bindings/1.json"_s, "portable");
    QVERIFY(QDir().mkpath(shared));

    SyncLocations locations =
        finished(settings().apply(SyncMode::custom, shared, SyncStart::replaceCloud)).locations;
    QCOMPARE(locations.portable, portable);
    QCOMPARE(m_defaults->string(u"syncMode"_s), u"custom"_s);
    // With a portable override the override stays the portable folder and nothing is copied into
    // the shared folder, although the stored mode still changes.
    QCOMPARE(entries(shared), QStringList());
    locations = finished(settings().apply(SyncMode::off, std::nullopt, SyncStart::adoptCloud)).locations;
    QCOMPARE(locations.portable, portable);
    QCOMPARE(m_defaults->string(u"syncMode"_s), u"off"_s);
    QCOMPARE(entries(portable), QStringList{u"bindings"_s});
}

void SyncTest::sameFolderUnderAnotherNameCopiesNothing()
{
    // The custom folder is the local folder reached through a link.
    const QString local = path(u"local"_s);
    const QString link = path(u"link"_s);
    writeBytes(local + u"/bindings/1.json"_s, "only copy");
    QVERIFY(QFile::link(local, link));

    SyncLocations locations =
        finished(settings().apply(SyncMode::custom, link, SyncStart::replaceCloud)).locations;
    // The portable folder is reported under the link name, while the local folder gains no
    // "(replaced …)" entry.
    QCOMPARE(locations.portable, link);
    QCOMPARE(entries(local), QStringList{u"bindings"_s});
    locations = finished(settings().apply(SyncMode::off, std::nullopt, SyncStart::adoptCloud)).locations;
    QCOMPARE(locations.portable, local);
    // The only copy of the binding survives switching on and back off.
    QCOMPARE(readBytes(local + u"/bindings/1.json"_s), QByteArray("only copy"));
}

void SyncTest::setAsideKeepsExtension()
{
    const QString from = path(u"from"_s);
    const QString to = path(u"to"_s);
    writeBytes(from + u"/settings.json"_s, "new");
    writeBytes(to + u"/settings.json"_s, "old");
    const QDateTime before = QDateTime::currentDateTime();
    // carry returns nullopt on success; "absent" does not exist in from and is skipped without a
    // failure.
    QCOMPARE(SyncSettings::carry(SyncStart::replaceCloud, from, to, {u"settings.json"_s, u"absent"_s}),
             std::nullopt);
    const QDateTime after = QDateTime::currentDateTime();
    QStringList names = entries(to);
    // The set-aside name keeps ".json" after the "(replaced …)" part. It sorts before
    // "settings.json" because a space sorts before a dot.
    QCOMPARE(names.size(), 2);
    QVERIFY2(replacedNames(before, after, u"settings"_s, u".json"_s).contains(names.at(0)),
             qPrintable(names.at(0)));
    QCOMPARE(readBytes(to + u'/' + names.at(0)), QByteArray("old"));
    QCOMPARE(readBytes(to + u"/settings.json"_s), QByteArray("new"));

    // A second set-aside in the same minute takes the next free name: no earlier copy is ever deleted.
    writeBytes(from + u"/settings.json"_s, "newer");
    QCOMPARE(SyncSettings::carry(SyncStart::replaceCloud, from, to, {u"settings.json"_s}), std::nullopt);
    const QString first = names.at(0);
    QCOMPARE(entries(to).size(), 3);
    // chopped(5) drops ".json", so the next free name has " 2" before the extension.
    const QString second = first.chopped(5) + u" 2.json"_s;
    // If the minute changed, the second set-aside has a new timestamp name instead of the " 2"
    // name, so its content is checked only within the same minute.
    if (QDateTime::currentDateTime().time().minute() == after.time().minute())
        QCOMPARE(readBytes(to + u'/' + second), QByteArray("new"));
    QCOMPARE(readBytes(to + u'/' + first), QByteArray("old"));
    QCOMPARE(readBytes(to + u"/settings.json"_s), QByteArray("newer"));
}

void SyncTest::replacingTwiceKeepsEveryEarlierCopy()
{
    const QString shared = path(u"shared"_s);
    writeBytes(path(u"local/bindings/1.json"_s), "local");
    writeBytes(shared + u"/bindings/2.json"_s, "only copy");
    SyncSettings sync = settings();
    QCOMPARE(finished(sync.apply(SyncMode::custom, shared, SyncStart::replaceCloud)).failure, std::nullopt);
    QCOMPARE(finished(sync.apply(SyncMode::off, std::nullopt, SyncStart::adoptCloud)).failure, std::nullopt);
    QCOMPARE(finished(sync.apply(SyncMode::custom, shared, SyncStart::replaceCloud)).failure, std::nullopt);

    const QStringList names = entries(shared);
    // The first replace sets aside "only copy", switching off brings "local" back, and the second
    // replace sets aside that "local". That gives three entries: one "only copy" and two "local",
    // the live bindings and one set-aside.
    QCOMPARE(names.size(), 3);
    const QMap<QString, QByteArray> files = tree(shared);
    QCOMPARE(files.values().count("only copy"), 1);
    QCOMPARE(files.values().count("local"), 2);
}

void SyncTest::folderInsideTheBindings()
{
    // The chosen folder is the local bindings folder itself.
    const QString bindings = path(u"local/bindings"_s);
    writeBytes(bindings + u"/1.json"_s, "binding");
    // Adopting into the bindings folder itself nests a copy, bindings/bindings, beside the
    // original 1.json.
    QCOMPARE(SyncSettings::carry(SyncStart::adoptCloud, path(u"local"_s), bindings, {u"bindings"_s}),
             std::nullopt);
    QCOMPARE(entries(bindings), (QStringList{u"1.json"_s, u"bindings"_s}));
    QCOMPARE(entries(bindings + u"/bindings"_s), QStringList{u"1.json"_s});

    // Bringing the synchronised copy back replaces the local folder that holds it.
    writeBytes(bindings + u"/bindings/1.json"_s, "edited in the synchronised copy");
    QCOMPARE(SyncSettings::bringBack(bindings, path(u"local"_s), {u"bindings"_s}), std::nullopt);
    // bringBack replaces local/bindings with the nested copy, so the nested folder disappears and
    // its edited file takes the original's place.
    QCOMPARE(entries(path(u"local"_s)), QStringList{u"bindings"_s});
    QCOMPARE(entries(bindings), QStringList{u"1.json"_s});
    QCOMPARE(readBytes(bindings + u"/1.json"_s), QByteArray("edited in the synchronised copy"));
}

void SyncTest::folderBelowTheBindings()
{
    // The copy is listed whole before it is written, so it holds exactly what the bindings held.
    const QString bindings = path(u"local/bindings"_s);
    const QString shared = bindings + u"/sub"_s;
    writeBytes(bindings + u"/1.json"_s, "one");
    writeBytes(bindings + u"/46.json"_s, "forty-six");
    QVERIFY(QDir().mkpath(shared));
    // The snapshot includes the empty "sub" entry, so matching it shows the copy holds an empty
    // sub and not a copy of itself.
    const QMap<QString, QByteArray> before = tree(bindings);

    SyncSettings sync = settings();
    QCOMPARE(finished(sync.apply(SyncMode::custom, shared, SyncStart::adoptCloud)).failure, std::nullopt);
    QCOMPARE(tree(shared + u"/bindings"_s), before);
    QCOMPARE(finished(sync.apply(SyncMode::off, std::nullopt, SyncStart::adoptCloud)).failure, std::nullopt);
    // Switching back off restores the bindings exactly as they were, with sub empty again.
    QCOMPARE(tree(bindings), before);
}

void SyncTest::aSwitchWhileCopyingIsRefused()
{
    const QString local = path(u"local"_s);
    const QString shared = path(u"shared"_s);
    // 3000 files keep the first copy running long enough for the second apply to be made while it
    // is still in progress.
    for (int code = 0; code < 3000; ++code)
        writeBytes(local + u"/bindings/%1.json"_s.arg(code), "binding");
    QVERIFY(QDir().mkpath(shared));

    SyncSettings sync = settings();
    const QFuture<SyncOutcome> first = sync.apply(SyncMode::custom, shared, SyncStart::adoptCloud);
    QVERIFY(sync.isSwitching());
    // Bringing back now would replace the local folder while the first copy still reads it.
    const SyncOutcome second = finished(sync.apply(SyncMode::off, std::nullopt, SyncStart::adoptCloud));
    // The refused switch leaves the stored mode as the first switch set it.
    QCOMPARE(second.failure, std::optional(u"another switch is still copying"_s));
    QCOMPARE(m_defaults->string(u"syncMode"_s), u"custom"_s);

    QCOMPARE(finished(first).failure, std::nullopt);
    QVERIFY(!sync.isSwitching());
    QCOMPARE(entries(local + u"/bindings"_s).size(), 3000);
    QCOMPARE(entries(shared + u"/bindings"_s).size(), 3000);
}

void SyncTest::aFailedCopyChangesNothing_data()
{
    QTest::addColumn<SyncMode>("mode");
    QTest::newRow("carrying, replacing the synchronised copy") << SyncMode::custom;
    QTest::newRow("bringing back") << SyncMode::off;
}

void SyncTest::aFailedCopyChangesNothing()
{
    QFETCH(SyncMode, mode);
    const QString local = path(u"local"_s);
    const QString shared = path(u"shared"_s);
    // The large file is put on the side being copied: the local bindings when carrying, the shared
    // ones when bringing back.
    const QString source = (mode == SyncMode::off ? shared : local) + u"/bindings"_s;
    writeBytes(local + u"/bindings/1.json"_s, "local");
    writeBytes(shared + u"/bindings/1.json"_s, "shared");
    writeBytes(source + u"/large.txt"_s, QByteArray(64 * 1024, 'x'));
    if (mode == SyncMode::off) {
        m_defaults->setString(u"syncMode"_s, u"custom"_s);
        m_defaults->setString(u"syncFolderPath"_s, shared);
    }
    const QMap<QString, QByteArray> localBefore = tree(local);
    const QMap<QString, QByteArray> sharedBefore = tree(shared);

    SyncOutcome outcome;
    {
        // The limit of 16 KiB is smaller than the 64 KiB file, so copying that file fails; the
        // braces end the limit before the folders are compared.
        const FileSizeLimit diskFull(16 * 1024);
        outcome = finished(settings().apply(mode, shared, SyncStart::replaceCloud));
    }
    QVERIFY(outcome.failure);
    QVERIFY2(outcome.failure->contains(u"large.txt"_s), qPrintable(*outcome.failure));
    // The locations returned are the folders still in use after the failure.
    QCOMPARE(outcome.locations, (SyncLocations{local, mode == SyncMode::off ? shared : local}));
    QCOMPARE(tree(local), localBefore);
    QCOMPARE(tree(shared), sharedBefore);
    // The settings name the folders still in use.
    QCOMPARE(m_defaults->string(u"syncMode"_s),
             mode == SyncMode::off ? std::optional(u"custom"_s) : std::nullopt);
    QCOMPARE(m_defaults->string(u"syncFolderPath"_s),
             mode == SyncMode::off ? std::optional(shared) : std::nullopt);
}

void SyncTest::locations()
{
    QCOMPARE(Locations::folderName(), u"Jumplet"_s);
    QCOMPARE(Locations::portableFileNames(), QStringList{u"bindings"_s});
    const Locations locations = Locations::from(SyncLocations{u"/l"_s, u"/p"_s});
    QCOMPARE(locations.local, u"/l"_s);
    QCOMPARE(locations.bindingsFolder(Profile::defaultID()), u"/p/bindings"_s);
    // Another profile's bindings folder adds "-" and the UUID in upper case without braces, even
    // when the UUID was given in lower case.
    QCOMPARE(locations.bindingsFolder(QUuid(u"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"_s)),
             u"/p/bindings-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"_s);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop finished() relies
// on; the moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(SyncTest)
#include "tst_sync.moc"
