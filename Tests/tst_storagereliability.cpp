// Storage under hostile conditions: a writer killed at random moments, and every reader fed damaged input.
#include "Logic/ChangelogParser.h"
#include "Storage/JSONFile.h"
#include "Storage/JSONFileUserDefaults.h"
#include "Storage/JumpCountsJSONStore.h"
#include "Storage/KeyBindingFileStore.h"
#include "Storage/LegacyBindingsMigration.h"
#include "Storage/ProfileJSONStore.h"
#include "Storage/ShortcutsFile.h"

#include "TestFiles.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QtTest>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Number of binding files the writer rewrites, named 0.json to 7.json; the list of last-seen
// generations has one more slot, for the profiles file.
constexpr int bindingCount = 8;
// Rounds of the crash test; each round forks one writer and kills it with SIGKILL.
constexpr int killCount = 200;
// Damaged inputs per reader; report() needs both outcomes to occur among them.
constexpr int casesPerReader = 500;

// Generation n of the data the child writes: every binding's name and the profile name carry n.
KeyBinding bindingOfGeneration(int index, qint64 generation)
{
    // Only the app name varies with the generation, so the bytes of generation n can be rebuilt
    // and compared exactly; the UUID built from index + 1 and the key code from index keep the
    // eight bindings distinct.
    return KeyBinding{QUuid(uint(index + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                      BoundKey{PhysicalKeyCode(index), u"K"_s},
                      u"com.example.app"_s,
                      u"App %1"_s.arg(generation),
                      QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::utc()),
                      0};
}

// The name is "Profile " followed by the number, which is why readers take mid(8) to get the
// generation back.
ProfilesFile profilesOfGeneration(qint64 generation)
{
    return ProfilesFile{{Profile{Profile::defaultID(), u"Profile %1"_s.arg(generation)}},
                        Profile::defaultID()};
}

// The child: rewrites every binding file and the profiles file, generation after generation, until killed.
// It writes one byte to readyFd as it starts on the next generation.
void writeGeneration(const QString& folder, qint64 generation)
{
    QList<KeyBinding> bindings;
    for (int index = 0; index < bindingCount; ++index)
        bindings.append(bindingOfGeneration(index, generation));
    // The profiles file is saved before the bindings, so a kill between the two leaves them at
    // different generations; the crash test checks each file on its own.
    ProfileJSONStore(folder + u"/profiles.json"_s).save(profilesOfGeneration(generation));
    KeyBindingFileStore(folder + u"/bindings"_s).save(bindings);
}

[[noreturn]] void rewriteLoop(const QString& folder, int readyFd)
{
    qint64 generation = 0;
    // Resuming from the stored profile name keeps generations rising across rounds. For example, a
    // stored "Profile 41" gives 41 and the first write is 42. An unreadable file gives an empty
    // name, which toLongLong turns into 0.
    const auto stored = ProfileJSONStore(folder + u"/profiles.json"_s).load(QString());
    generation = stored.profiles.value(0).name.mid(8).toLongLong();
    // The ready byte is sent only after loading, so the parent's random sleep falls on writing;
    // _exit leaves the forked copy without running the parent's exit handlers.
    if (::write(readyFd, "r", 1) != 1)
        _exit(1);
    // No exit path: the loop ends only when the parent's SIGKILL arrives.
    for (;;)
        writeGeneration(folder, ++generation);
}

// The generation a file's bytes hold, when they are exactly what writing that generation produces.
std::optional<qint64> bindingGeneration(const QString& path, int index)
{
    // A file that does not parse gives an empty app name, so the conversion fails. A file that
    // parses but differs in any byte from a fresh encoding of its generation also yields nullopt,
    // which rejects truncated or mixed writes.
    const QByteArray bytes = readBytes(path);
    const auto object = QJsonDocument::fromJson(bytes).object();
    bool ok = false;
    // mid(4) strips "App " from the app name.
    const qint64 generation = object.value("appName"_L1).toString().mid(4).toLongLong(&ok);
    if (!ok || JSONFile::encode(bindingOfGeneration(index, generation).toJson()) != bytes)
        return std::nullopt;
    return generation;
}

std::optional<qint64> profilesGeneration(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    const auto file = ProfilesFile::fromJson(QJsonDocument::fromJson(bytes).object());
    bool ok = false;
    // A file ProfilesFile rejects leaves ok false, so it fails here without reading a name.
    const qint64 generation = file ? file->profiles.value(0).name.mid(8).toLongLong(&ok) : 0;
    if (!ok || JSONFile::encode(profilesOfGeneration(generation).toJson()) != bytes)
        return std::nullopt;
    return generation;
}

// Damaged inputs: truncated, byte-mutated, JSON-value-mutated and random, all from one seed.
class Damage {
public:
    // A fixed seed per reader makes every run feed the same inputs, so a failure can be
    // reproduced.
    explicit Damage(quint32 seed) : m_random(seed) {}

    QByteArray operator()(const QByteArray& valid)
    {
        // Out of five draws, one truncates, one edits bytes, one replaces with random bytes, and
        // two mutate the parsed JSON. Those two still give parseable JSON with wrong content.
        switch (bounded(5)) {
        case 0:
            // The cut length runs from 0 to the full size inclusive, so the empty input and the
            // unchanged input both occur.
            return valid.left(bounded(int(valid.size()) + 1));
        case 1:
            return mutateBytes(valid);
        case 2:
        case 3:
            return mutateJson(valid);
        default:
            return randomBytes();
        }
    }

private:
    // The result lies in [0, limit); callers must pass a positive limit.
    int bounded(int limit) { return int(m_random.bounded(limit)); }

    QByteArray mutateBytes(QByteArray bytes)
    {
        // The tokens are JSON punctuation, an out-of-range number, bytes that are not valid UTF-8
        // on their own, and a NUL byte.
        static const QByteArray tokens[] = {
            "{",   "}", "[", "]",     ",",    ":",    "\"",   "\\",
            "\\u", "0", "-", "1e999", "null", "\xff", "\xc3", QByteArray(1, '\0')};
        // One to four edits; the loop stops once removals empty the array, since no position would
        // be left to pick.
        const int edits = 1 + bounded(4);
        for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
            const int at = bounded(int(bytes.size()));
            switch (bounded(3)) {
            case 0:
                bytes[at] = char(bounded(256));
                break;
            case 1:
                // Removes 1 to 8 bytes starting at the chosen position.
                bytes.remove(at, 1 + bounded(8));
                break;
            default:
                bytes.insert(at, tokens[bounded(std::size(tokens))]);
                break;
            }
        }
        return bytes;
    }

    QJsonValue randomValue(int depth = 0)
    {
        // At depth 2 and below only the ten scalar cases can be drawn, so nesting ends after two
        // levels of containers.
        switch (bounded(depth > 1 ? 10 : 12)) {
        case 0:
            return QJsonValue();
        case 1:
            return bounded(2) == 1;
        case 2:
            // Integers from -50000 to 49999.
            return bounded(100000) - 50000;
        case 3:
            return 1.5;
        case 4:
            return 1e300;
        case 5:
            // 2^62 times 4 is 2^64. Like 1e300, it is beyond the qint64 range.
            return double(qint64(1) << 62) * 4;
        case 6:
            return u""_s;
        case 7:
            // A well-formed timestamp and a UUID-shaped string let mutated fields sometimes keep a
            // plausible type.
            return u"2025-03-01T09:30:00Z"_s;
        case 8:
            return u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"_s;
        case 9:
            return QJsonValue(qint64(65536));
        case 10:
            return QJsonArray{randomValue(depth + 1)};
        default:
            // An object with keyCode and label keys, each holding a random value.
            return QJsonObject{{u"keyCode"_s, randomValue(depth + 1)}, {u"label"_s, randomValue(depth + 1)}};
        }
    }

    QJsonValue mutate(const QJsonValue& value)
    {
        // A quarter of the time the whole value at this level is replaced. Otherwise one member is
        // changed, so the damage usually follows a single path from the root.
        if (bounded(4) == 0)
            return randomValue();
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            if (object.isEmpty())
                return randomValue();
            // Picks one existing key. One time in five it removes that key; otherwise it mutates
            // the key's value recursively.
            const QString key = object.keys().at(bounded(int(object.size())));
            if (bounded(5) == 0)
                object.remove(key);
            else
                object.insert(key, mutate(object.value(key)));
            return object;
        }
        if (value.isArray()) {
            QJsonArray array = value.toArray();
            if (array.isEmpty())
                return QJsonArray{randomValue()};
            const int at = bounded(int(array.size()));
            // One time in five the chosen element is appended again, duplicating it; otherwise it
            // is replaced by a mutation.
            if (bounded(5) == 0)
                array.append(array.at(at));
            else
                array.replace(at, mutate(array.at(at)));
            return array;
        }
        return randomValue();
    }

    QByteArray mutateJson(const QByteArray& valid)
    {
        const QJsonDocument document = QJsonDocument::fromJson(valid);
        // Input that does not parse cannot be mutated as JSON, so it gets byte edits instead.
        if (document.isNull())
            return mutateBytes(valid);
        const QJsonValue root =
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        const QJsonValue damaged = mutate(root);
        // QJsonDocument holds only an array or an object; a scalar root is written through
        // JSONFile::encode instead.
        if (damaged.isArray())
            return QJsonDocument(damaged.toArray()).toJson();
        if (damaged.isObject())
            return QJsonDocument(damaged.toObject()).toJson();
        return JSONFile::encode(damaged);
    }

    QByteArray randomBytes()
    {
        // Between 0 and 199 random bytes.
        QByteArray bytes(bounded(200), Qt::Uninitialized);
        for (char& c : bytes)
            c = char(bounded(256));
        return bytes;
    }

    QRandomGenerator m_random;
};

// Both outcomes must occur, or the damage misses one of the reader's paths.
void report(const char* reader, int cases, int read)
{
    // A reader that accepted every case, or none, fails the test.
    QVERIFY2(read > 0 && read < cases, reader);
    qInfo("%s: %d damaged inputs, %d read, %d recovered as specified", reader, cases, read, cases - read);
}

// In memory where the system has it: a killed process loses nothing that the disk would keep, and without
// the disk's flushes the writer gets through many files between kills and the readers through many cases.
QString scratchTemplate()
{
    // /dev/shm is used only when it is a writable directory; otherwise the system temp folder is
    // used. QTemporaryDir replaces the XXXXXX.
    const QFileInfo memory(u"/dev/shm"_s);
    return memory.isDir() && memory.isWritable() ? u"/dev/shm/jumplet-storage-XXXXXX"_s
                                                 : QDir::tempPath() + u"/jumplet-storage-XXXXXX"_s;
}

QByteArray validBinding()
{
    // Binding index 3, so bindingReader stores it as 3.json.
    return JSONFile::encode(bindingOfGeneration(3, 1).toJson());
}

QByteArray validLegacy()
{
    // The legacy format is one array of two bindings, each with an extra "jumps" count of 2 and 3.
    QJsonArray array;
    for (int index = 0; index < 2; ++index) {
        QJsonObject object = bindingOfGeneration(index, 1).toJson();
        object.insert(u"jumps"_s, index + 2);
        array.append(object);
    }
    return JSONFile::encode(array);
}

QByteArray validShortcuts()
{
    // Two bindings from different generations, so their app names differ.
    return ShortcutsFile::encode({bindingOfGeneration(0, 1), bindingOfGeneration(1, 2)});
}

} // namespace

class StorageReliabilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedWriterLeavesWholeFiles();
    void bindingReader();
    void profilesReader();
    void jumpCountsReader();
    void legacyReader();
    void shortcutsReader();
    void preferencesReader();
    void changelogReader();

private:
    QString freshCase(const QString& name);

    // Created from the template when the test object is built; every case folder lives under it.
    QTemporaryDir m_dir{scratchTemplate()};
    // Rising counter that keeps each freshCase folder name unique.
    int m_case = 0;
};

void StorageReliabilityTest::initTestCase()
{
    // Without the scratch folder no test can run, so this fails the whole run.
    QVERIFY(m_dir.isValid());
    // Damaged files are logged by design; thousands of such lines would only slow the run.
    QLoggingCategory::setFilterRules(
        u"KeyBindingFileStore.critical=false\nProfileJSONStore.critical=false\n"
        "JumpCountsJSONStore.critical=false\nLegacyBindingsMigration.critical=false\n"
        "JSONFileUserDefaults.critical=false"_s);
}

void StorageReliabilityTest::cleanupTestCase()
{
    // Restores the default logging rules.
    QLoggingCategory::setFilterRules(QString());
}

QString StorageReliabilityTest::freshCase(const QString& name)
{
    // For example, the first freshCase("binding") gives "binding-1", and a following
    // freshCase("profiles") gives "profiles-2".
    const QString folder = m_dir.filePath(u"%1-%2"_s.arg(name).arg(++m_case));
    QDir().mkpath(folder);
    return folder;
}

void StorageReliabilityTest::killedWriterLeavesWholeFiles()
{
    // Generation 0 is written by the parent first, so every file exists before the first kill and
    // the first child resumes from a real file.
    const QString folder = m_dir.filePath(u"crash"_s);
    // Fixed seed for the sleep lengths, so the kill moments repeat from run to run.
    QRandomGenerator random(20261211);
    // Last generation seen for each binding; the final slot holds the profiles file.
    QList<qint64> previous(bindingCount + 1, 0);
    int killedWhileRunning = 0;
    writeGeneration(folder, 0);

    for (int round = 0; round < killCount; ++round) {
        // A forked child starts at once, so the time goes into writing rather than loading libraries.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        // The child closes its read end and enters rewriteLoop, which never returns.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            rewriteLoop(folder, ready[1]);
        }
        ::close(ready[1]);
        // A child that never starts fails the round instead of hanging the test.
        pollfd readyPoll{ready[0], POLLIN, 0};
        char byte = 0;
        // Waits at most 10 seconds for the ready byte.
        const bool started = ::poll(&readyPoll, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!started)
            ::kill(child, SIGKILL);
        QVERIFY2(started, "the writer did not start");
        // Sleeps up to 20 ms after the ready byte, so the kill lands at a random point in the
        // rewriting.
        QThread::usleep(random.bounded(20000));
        int status = 0;
        // waitpid with WNOHANG returns 0 only while the child still runs. The final count proves
        // every kill hit a live writer rather than one that had already exited.
        killedWhileRunning += ::waitpid(child, &status, WNOHANG) == 0 ? 1 : 0;
        QCOMPARE(::kill(child, SIGKILL), 0);
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Death by SIGKILL rules out the child's own _exit(1) path.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // Every file is whole: exactly the bytes of one generation, never older than before.
        for (int index = 0; index < bindingCount; ++index) {
            const auto generation = bindingGeneration(folder + u"/bindings/%1.json"_s.arg(index), index);
            QVERIFY2(generation, qPrintable(u"round %1, binding %2"_s.arg(round).arg(index)));
            // Generations never go backwards: each file holds the previous round's generation or a
            // newer one.
            QVERIFY(*generation >= previous[index]);
            previous[index] = *generation;
        }
        const auto generation = profilesGeneration(folder + u"/profiles.json"_s);
        QVERIFY2(generation, qPrintable(u"round %1, profiles"_s.arg(round)));
        QVERIFY(*generation >= previous[bindingCount]);
        previous[bindingCount] = *generation;
    }
    QCOMPARE(killedWhileRunning, killCount);
    // After all kills the store still loads all eight bindings.
    QCOMPARE(KeyBindingFileStore(folder + u"/bindings"_s).load().size(), bindingCount);
    qInfo("%d writers killed mid-loop, every file whole; generations reached: profiles %lld, binding 0 %lld, "
          "binding %d %lld",
          killCount, previous[bindingCount], previous[0], bindingCount - 1, previous[bindingCount - 1]);
}

void StorageReliabilityTest::bindingReader()
{
    Damage damage(1);
    const QByteArray valid = validBinding();
    int read = 0;
    for (int i = 0; i < casesPerReader; ++i) {
        const QString folder = freshCase(u"binding"_s);
        const QByteArray bytes = damage(valid);
        writeBytes(folder + u"/3.json"_s, bytes);
        const QList<KeyBinding> loaded = KeyBindingFileStore(folder).load();
        // Either the binding it holds, or skipped; the file is never touched.
        QVERIFY(loaded.size() <= 1);
        if (!loaded.isEmpty())
            QCOMPARE(KeyBinding::fromJson(loaded.first().toJson()), loaded.first());
        read += int(loaded.size());
        // The reader must not rewrite a damaged binding file.
        QCOMPARE(readBytes(folder + u"/3.json"_s), bytes);
        // The folder holds only 3.json, so loading leaves no temporary or backup file behind.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }
    report("binding file", casesPerReader, read);
}

void StorageReliabilityTest::profilesReader()
{
    Damage damage(2);
    const QByteArray valid = JSONFile::encode(profilesOfGeneration(1).toJson());
    // The state expected when the file is rejected: one default profile named "Default".
    const ProfilesFile fresh =
        ProfilesFile{{Profile{Profile::defaultID(), u"Default"_s}}, Profile::defaultID()};
    int read = 0;
    for (int i = 0; i < casesPerReader; ++i) {
        const QString path = freshCase(u"profiles"_s) + u"/profiles.json"_s;
        const QByteArray bytes = damage(valid);
        writeBytes(path, bytes);
        ProfileJSONStore store(path);
        const ProfilesFile loaded = store.load(u"Default"_s);
        // As read with the file untouched, or the default state written over the bad file.
        const QByteArray after = readBytes(path);
        QVERIFY(after == bytes || (loaded == fresh && after == JSONFile::encode(fresh.toJson())));
        // Counts cases where the file was left as written.
        read += after == bytes ? 1 : 0;
        // A second load returns the same state, so a replacement written by the first load is
        // stable.
        QCOMPARE(store.load(u"Default"_s), loaded);
    }
    report("profiles file", casesPerReader, read);
}

void StorageReliabilityTest::jumpCountsReader()
{
    Damage damage(3);
    const QByteArray valid = JSONFile::encode(JumpCountsJSONStore::toJson({{u"A"_s, 3}, {u"B"_s, 1}}));
    int read = 0;
    for (int i = 0; i < casesPerReader; ++i) {
        const QString folder = freshCase(u"jumps"_s);
        const QString path = folder + u"/jumps.json"_s;
        const QByteArray bytes = damage(valid);
        writeBytes(path, bytes);
        JumpCountsJSONStore store(path);
        const JumpCounts loaded = store.load();
        // Either the file stays unchanged and reloads the same counts, or it has been moved aside.
        if (QFileInfo::exists(path)) {
            QCOMPARE(readBytes(path), bytes);
            QCOMPARE(store.load(), loaded);
            ++read;
        } else {
            // Moved aside whole, and loading starts empty.
            QVERIFY(loaded.isEmpty());
            // Exactly one file named jumps.corrupt-*.json must hold the original bytes.
            const QStringList aside = QDir(folder).entryList({u"jumps.corrupt-*.json"_s});
            QCOMPARE(aside.size(), 1);
            QCOMPARE(readBytes(folder + u'/' + aside.first()), bytes);
        }
    }
    report("jump-count file", casesPerReader, read);
}

void StorageReliabilityTest::legacyReader()
{
    Damage damage(4);
    const QByteArray valid = validLegacy();
    // Stands in the bindings folder before migration; no outcome may change it.
    const QByteArray existing = "existing binding file, not to be touched";
    int read = 0;
    for (int i = 0; i < casesPerReader; ++i) {
        const QString folder = freshCase(u"legacy"_s);
        const QString legacy = folder + u"/key-bindings.json"_s;
        const QByteArray bytes = damage(valid);
        writeBytes(legacy, bytes);
        QDir().mkpath(folder + u"/bindings"_s);
        writeBytes(folder + u"/bindings/0.json"_s, existing);

        LegacyBindingsMigration::migrateIfNeeded(legacy, folder + u"/bindings"_s, folder + u"/jumps.json"_s);

        QCOMPARE(readBytes(folder + u"/bindings/0.json"_s), existing);
        const QString migrated = folder + u"/key-bindings.migrated.json"_s;
        // A legacy file still in place means the migration declined. A moved one must appear as
        // key-bindings.migrated.json with the same bytes, and only that case counts as read.
        if (QFileInfo::exists(legacy)) {
            // Left in place, unchanged, with nothing migrated.
            QCOMPARE(readBytes(legacy), bytes);
            QVERIFY(!QFileInfo::exists(migrated));
            // Only the pre-existing file is in the bindings folder.
            QCOMPARE(QDir(folder + u"/bindings"_s).entryList(QDir::Files).size(), 1);
            QVERIFY(!QFileInfo::exists(folder + u"/jumps.json"_s));
        } else {
            QCOMPARE(readBytes(migrated), bytes);
            ++read;
        }
    }
    report("legacy file", casesPerReader, read);
}

void StorageReliabilityTest::shortcutsReader()
{
    Damage damage(5);
    const QByteArray valid = validShortcuts();
    // One path, overwritten for each case.
    const QString path = m_dir.filePath(u"shortcuts.json"_s);
    int read = 0;
    for (int i = 0; i < casesPerReader; ++i) {
        writeBytes(path, damage(valid));
        try {
            for (const KeyBinding& binding : ShortcutsFile::read(path))
                QVERIFY(binding.createdAt.isValid());
            ++read;
        } catch (const JSONFile::Error&) {
            // Refused with the unreadable message; any other exception fails the test.
        }
    }
    report("shortcuts file", casesPerReader, read);
}

void StorageReliabilityTest::preferencesReader()
{
    Damage damage(6);
    const QString source = m_dir.filePath(u"valid-preferences.json"_s);
    {
        JSONFileUserDefaults defaults(source);
        defaults.setData(u"menuKey"_s, QByteArray("{}"));
        defaults.setDictionary(u"d"_s, QVariantMap{{u"enabled"_s, true}});
    }
    const QByteArray valid = readBytes(source);
    int read = 0;
    for (int i = 0; i < casesPerReader; ++i) {
        const QString folder = freshCase(u"preferences"_s);
        const QString path = folder + u"/preferences.json"_s;
        const QByteArray bytes = damage(valid);
        writeBytes(path, bytes);
        JSONFileUserDefaults defaults(path);
        // Either the file stays exactly as written, or it is gone and one
        // preferences.corrupt-*.json stands in its place.
        QVERIFY(QFileInfo::exists(path)
                    ? readBytes(path) == bytes
                    : QDir(folder).entryList({u"preferences.corrupt-*.json"_s}).size() == 1);
        read += QFileInfo::exists(path) ? 1 : 0;
    }
    report("preferences file", casesPerReader, read);
}

void StorageReliabilityTest::changelogReader()
{
    Damage damage(7);
    // The real changelog from the source tree; it must parse to at least one entry before damage
    // is applied to it.
    const QByteArray valid = readBytes(QStringLiteral(JUMPLET_SOURCE_DIR "/Resources/CHANGELOG.md"));
    QVERIFY(!ChangelogParser::parse(valid).isEmpty());
    int read = 0;
    for (int i = 0; i < casesPerReader; ++i) {
        const QList<ChangelogEntry> entries = ChangelogParser::parse(damage(valid));
        for (const ChangelogEntry& entry : entries)
            QVERIFY(!entry.version.isEmpty());
        // A case counts as read when at least one entry comes back.
        read += entries.isEmpty() ? 0 : 1;
    }
    report("changelog", casesPerReader, read);
}

QTEST_GUILESS_MAIN(StorageReliabilityTest)

#include "tst_storagereliability.moc"
