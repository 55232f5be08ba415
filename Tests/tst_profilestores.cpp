/*
 * Tests ProfileJSONStore and JumpCountsJSONStore against files in a fresh temporary directory for
 * each test. The profiles store creates a default file when none exists, and replaces an
 * unreadable file while keeping a copy beside it. It also returns saved data exactly as written.
 * The jump-counts store writes nothing when its file is missing, moves an unreadable file aside
 * under a timestamped name, creates missing folders, and keeps the full qint64 range exact in the
 * JSON text.
 */
#include "Storage/JumpCountsJSONStore.h"
#include "Storage/ProfileJSONStore.h"

#include "TestFiles.h"
#include <QTemporaryDir>

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The exact bytes the profiles store writes for a new file with the name "Default": two-space
// indentation and " : " between each key and its value.
const QByteArray defaultProfiles = R"({
  "activeID" : "00000000-0000-0000-0000-000000000001",
  "profiles" : [
    {
      "id" : "00000000-0000-0000-0000-000000000001",
      "name" : "Default"
    }
  ]
})";

} // namespace

class ProfileStoresTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void missingProfilesFileCreatesDefault();
    void unreadableProfilesFileStartsOver_data();
    void unreadableProfilesFileStartsOver();
    void profilesReturnedAsRead();
    void profileSaveFailureIsLogged();
    void missingJumpsFileIsNotCreated();
    void unreadableJumpsFileIsMovedAside_data();
    void unreadableJumpsFileIsMovedAside();
    void jumpsRoundTripIntoNewFolder();
    void jumpCountsKeepTheWholeRange();

private:
    // Replaced in init before every test, so each test starts in an empty directory and the
    // previous one is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ProfileStoresTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void ProfileStoresTest::missingProfilesFileCreatesDefault()
{
    const QString path = m_dir->filePath(u"profiles.json"_s);
    ProfileJSONStore store(path);
    const ProfilesFile loaded = store.load(u"Default"_s);
    // A missing file yields one profile with the given name, and that profile is the active one.
    QCOMPARE(loaded, (ProfilesFile{{Profile{Profile::defaultID(), u"Default"_s}}, Profile::defaultID()}));
    QCOMPARE(readBytes(path), defaultProfiles);
    // Once the file exists, load reads it back, so the name passed on later calls has no effect.
    QCOMPARE(store.load(u"Other name"_s), loaded);
}

void ProfileStoresTest::unreadableProfilesFileStartsOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no keys") << QByteArray("{}");
    QTest::newRow("not JSON") << QByteArray("{\"activeID\":");
    QTest::newRow("bad id") << QByteArray(R"({"activeID":"1","profiles":[]})");
    QTest::newRow("too large") << QByteArray(1'000'001, ' ');
}

void ProfileStoresTest::unreadableProfilesFileStartsOver()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir->filePath(u"profiles.json"_s);
    writeBytes(path, content);
    ProfileJSONStore store(path);
    // Two log lines are expected for every row: the read error first, then where the old file was
    // kept.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not read profiles, starting over: .+"_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^kept the unreadable profiles file as .+"_s));
    QCOMPARE(store.load(u"Default"_s).profiles.size(), 1);
    QCOMPARE(readBytes(path), defaultProfiles);
    // The user's names and ids are kept beside it.
    const QStringList aside = QDir(m_dir->path()).entryList({u"profiles.corrupt-*.json"_s});
    QCOMPARE(aside.size(), 1);
    // The copy kept aside is byte for byte what the user had.
    QCOMPARE(readBytes(m_dir->filePath(aside.first())), content);
    // The second load reads the fresh file without a log line.
    QCOMPARE(store.load(u"Default"_s).activeID, Profile::defaultID());
}

void ProfileStoresTest::profilesReturnedAsRead()
{
    const QString path = m_dir->filePath(u"profiles.json"_s);
    const QUuid work = QUuid::createUuid();
    // The active id names no listed profile; an empty list would read the same way.
    const ProfilesFile stored{{Profile{Profile::defaultID(), u"Home"_s}, Profile{work, u"Work"_s}},
                              QUuid::createUuid()};
    ProfileJSONStore store(path);
    store.save(stored);
    QCOMPARE(store.load(u"Default"_s), stored);
    // An empty list with the work id is also stored and read back as is, with no default profile
    // added.
    const ProfilesFile empty{{}, work};
    store.save(empty);
    QCOMPARE(store.load(u"Default"_s), empty);
}

void ProfileStoresTest::profileSaveFailureIsLogged()
{
    const QString blocker = m_dir->filePath(u"blocker"_s);
    // blocker is a plain file, so no directory can be created under it and saving the default file
    // fails.
    writeBytes(blocker, "");
    ProfileJSONStore store(blocker + u"/profiles.json"_s);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save profiles: .+"_s));
    // Still a usable value.
    QCOMPARE(store.load(u"Default"_s).activeID, Profile::defaultID());
}

void ProfileStoresTest::missingJumpsFileIsNotCreated()
{
    const QString path = m_dir->filePath(u"jumps.json"_s);
    JumpCountsJSONStore store(path);
    // A missing file reads as no counts, and loading it writes nothing to disk.
    QVERIFY(store.load().isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void ProfileStoresTest::unreadableJumpsFileIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("array") << QByteArray("[1, 2]");
    // Each row fails differently: not an object, not a whole number, not a number, or one past the
    // largest qint64.
    QTest::newRow("fraction") << QByteArray(R"({"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0": 1.5})");
    QTest::newRow("string") << QByteArray(R"({"A": "3"})");
    QTest::newRow("beyond 64 bits") << QByteArray(R"({"A": 9223372036854775808})");
    QTest::newRow("not JSON") << QByteArray("{");
    QTest::newRow("too large") << QByteArray(1'000'001, ' ');
}

void ProfileStoresTest::unreadableJumpsFileIsMovedAside()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir->filePath(u"jumps.json"_s);
    writeBytes(path, content);
    JumpCountsJSONStore store(path);

    // The times before and after the load bound the timestamp embedded in the name of the file
    // moved aside.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(u"^could not read jump counts, moving the file aside: .+"_s));
    QVERIFY(store.load().isEmpty());
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    QVERIFY(!QFileInfo::exists(path));
    const QStringList aside = QDir(m_dir->path()).entryList({u"jumps.corrupt-*.json"_s});
    QCOMPARE(aside.size(), 1);
    // For "jumps.corrupt-1234.json", the part after the first '-' is "1234.json", and the part
    // before its first '.' is "1234".
    const qint64 seconds = aside.first().section(u'-', 1).section(u'.', 0, 0).toLongLong();
    QVERIFY(seconds >= before && seconds <= after);
    QCOMPARE(readBytes(m_dir->filePath(aside.first())), content);

    // After moving the bad file aside, the store saves and loads again as normal.
    store.save({{u"A"_s, 2}});
    QCOMPARE(store.load(), (JumpCounts{{u"A"_s, 2}}));
}

void ProfileStoresTest::jumpsRoundTripIntoNewFolder()
{
    // Neither parent folder exists yet; saving must create them.
    const QString path = m_dir->filePath(u"new/folder/jumps.json"_s);
    JumpCountsJSONStore store(path);
    const JumpCounts counts{{u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"_s, 3},
                            {u"1A2B3C4D-0000-0000-0000-000000000000"_s, 1},
                            {u"big"_s, qint64(1) << 60}};
    store.save(counts);
    QCOMPARE(store.load(), counts);
    QVERIFY(readBytes(path).contains("\"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\" : 3"));
}

void ProfileStoresTest::jumpCountsKeepTheWholeRange()
{
    const QString path = m_dir->filePath(u"jumps.json"_s);
    writeBytes(path, R"({"max": 9223372036854775807, "min": -9223372036854775808})");
    JumpCountsJSONStore store(path);
    const JumpCounts extremes{{u"max"_s, std::numeric_limits<qint64>::max()},
                              {u"min"_s, std::numeric_limits<qint64>::min()}};
    QCOMPARE(store.load(), extremes);
    store.save(extremes);
    // Both extremes are written as plain integer literals, with no rounding and no exponent.
    QCOMPARE(readBytes(path),
             QByteArray("{\n  \"max\" : 9223372036854775807,\n  \"min\" : -9223372036854775808\n}"));
    QCOMPARE(store.load(), extremes);
}

QTEST_GUILESS_MAIN(ProfileStoresTest)
#include "tst_profilestores.moc"
