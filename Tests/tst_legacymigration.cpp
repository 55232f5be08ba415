/*
 * Checks the one-time move of a legacy key-bindings array into per-key binding files and a
 * separate jump-count file, by running LegacyBindingsMigration::migrateIfNeeded in a fresh
 * temporary folder for each test. Helpers build the legacy JSON from numbered entries. Each test
 * sets up files, runs the migration, then checks the bindings folder, the jumps file and the
 * renamed legacy file. Together the cases fix which inputs stop the migration and leave the legacy
 * file in place, which partial failures still let it finish, and how existing files, links and
 * counts are handled.
 */
#include "Storage/JumpCountsJSONStore.h"
#include "Storage/KeyBindingFileStore.h"
#include "Storage/LegacyBindingsMigration.h"

#include "TestFiles.h"
#include <QTemporaryDir>

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Pads n to twelve decimal digits for the last UUID group, so id(1) gives
// 00000000-0000-0000-0000-000000000001, the same key the pre-filled jumps file in the data rows
// uses.
QString id(int n)
{
    return u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0'));
}

// Builds one legacy element as JSON text. Each QString::arg call fills the lowest remaining
// placeholder, so %2 and %3 each fill both of their places: entry(1, 0, 12) has keyCode 0, label
// K0, bundle com.example.App, appName App and 12 jumps.
QByteArray entry(int n, int keyCode, qint64 jumps, const QString& app = u"App"_s)
{
    // The bundle identifier's literal is split right after the percent sign, but adjacent literals
    // join, so it still reads %3.
    return u"{\"id\":\"%1\",\"key\":{\"keyCode\":%2,\"label\":\"K%2\"},\"bundleIdentifier\":\"com.example.%"
           u"3\","
           "\"appName\":\"%3\",\"createdAt\":\"2025-03-01T09:30:00Z\",\"jumps\":%4}"_s.arg(id(n))
               .arg(keyCode)
               .arg(app)
               .arg(jumps)
               .toUtf8();
}

// Wraps the elements in a JSON array; an empty list gives [].
QByteArray legacy(const QList<QByteArray>& entries)
{
    return '[' + entries.join(',') + ']';
}

} // namespace

// Each slot runs against its own temporary folder laid out by init(), and migrate() always passes
// the same three paths.
class LegacyMigrationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void nothingToMigrate();
    void migratesBindingsAndCounts_data();
    void migratesBindingsAndCounts();
    void existingBindingFileWins();
    void malformedLegacyFileStaysInPlace_data();
    void malformedLegacyFileStaysInPlace();
    void staleMigratedFileIsReplaced();
    void unwritableBindingSkipsItsJumps();
    void unreadableJumpsFileIsMovedAsideNotOverwritten();
    void linksAreReplacedNotFollowed();

private:
    void migrate();
    QString bindingFile(int keyCode) const { return QDir(m_bindings).filePath(u"%1.json"_s.arg(keyCode)); }

    // Recreated by init() before every test function; replacing it removes the previous temporary
    // folder and its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Paths inside the folder. None of them exists until a test writes it or the migration creates
    // it.
    QString m_legacy;
    // Where a successful run keeps the legacy file's bytes.
    QString m_migrated;
    QString m_bindings;
    QString m_jumps;
};

void LegacyMigrationTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_legacy = m_dir->filePath(u"key-bindings.json"_s);
    m_migrated = m_dir->filePath(u"key-bindings.migrated.json"_s);
    m_bindings = m_dir->filePath(u"bindings"_s);
    m_jumps = m_dir->filePath(u"jumps.json"_s);
}

void LegacyMigrationTest::migrate()
{
    LegacyBindingsMigration::migrateIfNeeded(m_legacy, m_bindings, m_jumps);
}

void LegacyMigrationTest::nothingToMigrate()
{
    migrate();
    // With no legacy file the run creates nothing, not even the bindings folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void LegacyMigrationTest::migratesBindingsAndCounts_data()
{
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QByteArray>("existingJumps"); // empty: no file
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<JumpCounts>("counts"); // empty: no jumps.json afterwards

    // Only non-zero counts reach the jumps file: id(2) had 0 jumps and is absent.
    QTest::newRow("two keys, zero jumps left out")
        << QList<QByteArray>{entry(1, 0, 12), entry(2, 1, 0)} << QByteArray()
        << QStringList{u"0.json"_s, u"1.json"_s} << JumpCounts{{id(1), 12}};
    QTest::newRow("no jumps at all: no jump file")
        << QList<QByteArray>{entry(1, 0, 0), entry(2, 1, 0)} << QByteArray()
        << QStringList{u"0.json"_s, u"1.json"_s} << JumpCounts();
    // A count already in the jumps file beats the legacy one (3 over 12 for id(1)), and ids not in
    // the legacy list, like OTHER, survive.
    QTest::newRow("existing counts win, others kept")
        << QList<QByteArray>{entry(1, 0, 12), entry(2, 1, 5)}
        << QByteArray(R"({"00000000-0000-0000-0000-000000000001": 3, "OTHER": 9})")
        << QStringList{u"0.json"_s, u"1.json"_s} << JumpCounts{{id(1), 3}, {id(2), 5}, {u"OTHER"_s, 9}};
    // Key 4 is taken by the first entry, so only 4.json is written, yet the counts of both entries
    // carry over.
    QTest::newRow("two entries on one key: first written, both counted")
        << QList<QByteArray>{entry(1, 4, 2, u"First"_s), entry(2, 4, 7, u"Second"_s)} << QByteArray()
        << QStringList{u"4.json"_s} << JumpCounts{{id(1), 2}, {id(2), 7}};
    // An empty array still counts as read: no files and no jumps file, but the legacy file is
    // still renamed.
    QTest::newRow("empty list") << QList<QByteArray>{} << QByteArray() << QStringList() << JumpCounts();
}

void LegacyMigrationTest::migratesBindingsAndCounts()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QByteArray, existingJumps);
    QFETCH(QStringList, files);
    QFETCH(JumpCounts, counts);
    const QByteArray content = legacy(entries);
    writeBytes(m_legacy, content);
    // An empty existingJumps means no jumps file exists before the run.
    if (!existingJumps.isEmpty())
        writeBytes(m_jumps, existingJumps);

    migrate();

    QStringList written = QDir(m_bindings).entryList(QDir::Files);
    written.sort();
    QCOMPARE(written, files);
    // An empty expected map stands for no jumps file at all, not an empty one.
    if (counts.isEmpty())
        QVERIFY(!QFileInfo::exists(m_jumps));
    else
        QCOMPARE(JumpCountsJSONStore(m_jumps).load(), counts);
    // After success the legacy content survives only under the migrated name, byte for byte.
    QVERIFY(!QFileInfo::exists(m_legacy));
    QCOMPARE(readBytes(m_migrated), content);

    const QList<KeyBinding> loaded = KeyBindingFileStore(m_bindings).load();
    for (const KeyBinding& binding : loaded) {
        // Counts live only in the jumps file; the written bindings carry zero.
        QCOMPARE(binding.jumps, 0);
        QCOMPARE(binding.key.label, u"K%1"_s.arg(binding.key.keyCode));
        QVERIFY(binding.appName != u"Second"_s); // the later entry on a taken key is not written
    }

    // A second run finds nothing to do.
    migrate();
    // The legacy path is gone, so the second run must leave the kept copy unchanged.
    QCOMPARE(readBytes(m_migrated), content);
}

void LegacyMigrationTest::existingBindingFileWins()
{
    // This is not a valid binding, which shows the migration never rewrites an existing key file,
    // whatever it holds.
    const QByteArray existing = "{ \"kept\" : true }";
    QVERIFY(QDir().mkpath(m_bindings));
    writeBytes(bindingFile(0), existing);
    writeBytes(m_legacy, legacy({entry(1, 0, 4), entry(2, 1, 1)}));
    migrate();
    QCOMPARE(readBytes(bindingFile(0)), existing);
    QVERIFY(QFileInfo::exists(bindingFile(1)));
    // Key 0's count still carries over even though its legacy binding was not written.
    QCOMPARE(JumpCountsJSONStore(m_jumps).load(), (JumpCounts{{id(1), 4}, {id(2), 1}}));
}

void LegacyMigrationTest::malformedLegacyFileStaysInPlace_data()
{
    QTest::addColumn<QByteArray>("content");
    // Drops the jumps member. Because the first element of that row is valid, the row shows that
    // one bad element rejects the whole file.
    QByteArray withoutJumps = entry(1, 0, 3);
    withoutJumps.replace(",\"jumps\":3", "");
    QByteArray fractionalJumps = entry(1, 0, 3);
    fractionalJumps.replace("\"jumps\":3", "\"jumps\":3.5");
    QTest::newRow("an element without jumps") << legacy({entry(2, 1, 1), withoutJumps});
    QTest::newRow("fractional jumps") << legacy({fractionalJumps});
    QTest::newRow("object instead of array") << QByteArray("{}");
    QTest::newRow("not JSON") << QByteArray("[{");
    // One byte over a million, all spaces.
    QTest::newRow("too large") << QByteArray(1'000'001, ' ');
}

void LegacyMigrationTest::malformedLegacyFileStaysInPlace()
{
    QFETCH(QByteArray, content);
    writeBytes(m_legacy, content);
    // Declares the critical message the run must log; the part after the colon is the reason and
    // is matched loosely.
    QTest::ignoreMessage(
        QtCriticalMsg,
        QRegularExpression(u"^could not read the pre-sync bindings file, leaving it in place: .+"_s));
    migrate();
    QCOMPARE(readBytes(m_legacy), content);
    QVERIFY(!QFileInfo::exists(m_migrated));
    QVERIFY(!QFileInfo::exists(m_jumps));
    // Nothing is half-migrated: no renamed copy, no jumps file and no binding files.
    QVERIFY(QDir(m_bindings).isEmpty());
}

void LegacyMigrationTest::staleMigratedFileIsReplaced()
{
    // A leftover at the migrated name must be overwritten, not block the rename.
    writeBytes(m_migrated, "stale");
    const QByteArray content = legacy({entry(1, 0, 0)});
    writeBytes(m_legacy, content);
    migrate();
    QCOMPARE(readBytes(m_migrated), content);
    QVERIFY(!QFileInfo::exists(m_legacy));
}

void LegacyMigrationTest::unwritableBindingSkipsItsJumps()
{
    // A plain file where the bindings folder should be: no binding file can be written.
    writeBytes(m_bindings, "");
    const QByteArray content = legacy({entry(1, 0, 4), entry(2, 1, 6)});
    writeBytes(m_legacy, content);
    // One message per key, since each binding write fails on its own.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not migrate binding for key 0: .+"_s));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not migrate binding for key 1: .+"_s));
    migrate();
    // A key's count is migrated only when its binding file was written, so with both writes
    // failing no jumps file appears.
    QVERIFY(!QFileInfo::exists(m_jumps));
    // Still moved aside, and kept under its new name.
    QCOMPARE(readBytes(m_migrated), content);
}

void LegacyMigrationTest::unreadableJumpsFileIsMovedAsideNotOverwritten()
{
    // A JSON array where an object of counts is expected, so the existing file cannot be read as
    // counts.
    writeBytes(m_jumps, "[\"old counts\"]");
    writeBytes(m_legacy, legacy({entry(1, 0, 4)}));
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(u"^could not read jump counts, moving the file aside: .+"_s));
    migrate();
    QCOMPARE(JumpCountsJSONStore(m_jumps).load(), (JumpCounts{{id(1), 4}}));
    // The set-aside name has a variable part matched by the wildcard, and exactly one such copy
    // must hold the old bytes.
    const QStringList aside = QDir(m_dir->path()).entryList({u"jumps.corrupt-*.json"_s});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(m_dir->filePath(aside.first())), QByteArray("[\"old counts\"]"));
}

void LegacyMigrationTest::linksAreReplacedNotFollowed()
{
    // Links at a binding's name and at the name the old file is kept under point to a file of the user
    // outside.
    const QString outside = m_dir->filePath(u"outside/.bashrc"_s);
    writeBytes(outside, "echo hello\n");
    writeBytes(m_legacy, legacy({entry(1, 0, 12)}));
    QVERIFY(QDir().mkpath(m_bindings));
    // Both links resolve to the outside file.
    QVERIFY(QFile::link(outside, bindingFile(0)));
    QVERIFY(QFile::link(outside, m_migrated));

    migrate();
    // Writing through either link would have changed this file.
    QCOMPARE(readBytes(outside), QByteArray("echo hello\n"));
    QVERIFY(!QFileInfo(bindingFile(0)).isSymLink());
    QCOMPARE(KeyBindingFileStore(m_bindings).load().size(), 1);
    QVERIFY(!QFileInfo(m_migrated).isSymLink());
    QCOMPARE(readBytes(m_migrated), legacy({entry(1, 0, 12)}));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(LegacyMigrationTest)
#include "tst_legacymigration.moc"
