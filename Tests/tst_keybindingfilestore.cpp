/*
 * Tests KeyBindingFileStore, which keeps one JSON file per key code in a folder. Saves write only
 * changed keys, and loads accept only files named by a key code. Copies of a key's file are
 * reported as conflicts and resolved by moving the other versions aside, and a write is refused if
 * its file changed since the last load. The watch set with setOnExternalChange reports folder and
 * file changes on the main thread, is replaced or stopped as the callback changes, and ends with
 * the store; on network file-system types it polls a fingerprint instead. init gives each test
 * function a fresh temporary folder, and the helpers build files from short "key:app" strings.
 */
#include "Storage/KeyBindingFileStore.h"

#include "Storage/JSONFile.h"

#include "TestFiles.h"
#include <QTemporaryDir>

#include <QFileSystemWatcher>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each call gets a random id, so two bindings made with the same arguments still differ; the
// creation time is fixed to a whole second and jumps start at zero.
KeyBinding makeBinding(PhysicalKeyCode code, const QString& label, const QString& app)
{
    return KeyBinding{QUuid::createUuid(),
                      BoundKey{code, label},
                      u"com.example."_s + app,
                      app,
                      QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::utc()),
                      0};
}

QStringList entries(const QString& folder)
{
    // Hidden entries are listed too, so dot-prefixed placeholders and strays count; sorting gives
    // a stable order to compare.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Back-dates every file, so that any rewrite shows as a new modification time.
void backdate(const QString& folder)
{
    // Every file gets one fixed old stamp, so isBackdated can tell an untouched file by its year
    // alone.
    const QDateTime old(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (const QString& name : entries(folder)) {
        QFile file(QDir(folder).filePath(name));
        // Opened first because setFileTime works only on an open file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
}

bool isBackdated(const QString& path)
{
    // Compared in UTC so the local time zone cannot move the stamp into a neighbouring year.
    return QFileInfo(path).lastModified().toUTC().date().year() == 2000;
}

// Waits until a change made now in a folder of its own is reported. A watched folder changed before it has
// its report ready by then, and the event loop delivers every ready report in the same pass, so a check
// after this sees any notification an earlier change would have caused.
void awaitLaterChange(const QString& folder)
{
    QVERIFY(QDir().mkpath(folder));
    // The witness watches a folder of its own, so its report is never mistaken for one from the
    // bindings folder.
    QFileSystemWatcher witness({folder});
    QSignalSpy changed(&witness, &QFileSystemWatcher::directoryChanged);
    // A fresh random name makes sure the witness folder really changes on every call.
    writeBytes(QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)), "");
    QTRY_VERIFY(changed.count() > 0);
    // One more pass delivers any other report that became ready together with the witness's.
    QCoreApplication::processEvents();
}

// A binding file's content from "<key code>:<application>"; the same text always gives the same binding.
QByteArray bindingFile(const QString& entry)
{
    const QStringList parts = entry.split(u':');
    // The id is a name-based UUID of the entry text, so the same entry always gives byte-identical
    // files and tests can compare a file with an expected binding; the label is always "E", and
    // "14:" gives an empty application name.
    const KeyBinding binding{QUuid::createUuidV5(QUuid(), entry),
                             BoundKey{PhysicalKeyCode(parts.at(0).toUInt()), u"E"_s},
                             u"com.example."_s + parts.at(1),
                             parts.at(1),
                             QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::utc()),
                             0};
    return JSONFile::encode(binding.toJson());
}

// Writes "<file name>=<binding>" entries into a folder.
void writeFiles(const QString& folder, const QStringList& files)
{
    for (const QString& file : files) {
        // Split at the first '=': file names may hold spaces and parentheses, as copy names do,
        // but no '='.
        const qsizetype equals = file.indexOf(u'=');
        writeBytes(QDir(folder).filePath(file.left(equals)), bindingFile(file.mid(equals + 1)));
    }
}

// Every file's bytes, in name order: what moving files aside must keep.
QList<QByteArray> contents(const QString& folder)
{
    QList<QByteArray> all;
    for (const QString& name : entries(folder))
        all.append(readBytes(QDir(folder).filePath(name)));
    // Sorted by bytes, not by name, so files renamed without change still compare equal.
    std::sort(all.begin(), all.end());
    return all;
}

// Type numbers used both as table rows and as the type the polling double reports.
constexpr qint64 nfs = 0x6969;
constexpr qint64 ext4 = 0xEF53;

} // namespace

class KeyBindingFileStoreTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void savesOneFilePerKeyAndOnlyChanges();
    void removeDeletesOnlyThatFile();
    void loadsOnlyKeyFilesAndReportsCopies_data();
    void loadsOnlyKeyFilesAndReportsCopies();
    void keepingAVersionMovesTheOthersAside_data();
    void keepingAVersionMovesTheOthersAside();
    void writesNeverGoOverAChangeMadeElsewhere_data();
    void writesNeverGoOverAChangeMadeElsewhere();
    void loadSkipsUnreadableAndLeavesIt_data();
    void loadSkipsUnreadableAndLeavesIt();
    void skipsFilesAwaitingDownloadSilently();
    void oversizedFileIsOverwrittenBySave();
    void missingFolderGivesNothingAndNoWatch();
    void watchReportsExternalChanges();
    void watchSeesFilesRewrittenInPlace();
    void networkFileSystems_data();
    void networkFileSystems();
    void aNetworkFolderIsPolled();
    void theFolderFingerprintSeesAnInPlaceRewrite();
    void watchIsReArmedAndStopped();
    void watchEndsWithTheStore();

private:
    // A folder beside the bindings folder, used only by awaitLaterChange, so its change never
    // lands in the watched folder.
    QString witnessFolder() const { return m_dir->filePath(u"witness"_s); }

    // Recreated in init before every test function and data row; m_folder is only a path inside it
    // that init does not create.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void KeyBindingFileStoreTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(u"bindings"_s);
}

void KeyBindingFileStoreTest::savesOneFilePerKeyAndOnlyChanges()
{
    // Constructing the store creates the missing folder.
    KeyBindingFileStore store(m_folder);
    QVERIFY(QFileInfo(m_folder).isDir());
    int calls = 0;
    QList<KeyBinding> bindings{makeBinding(1, u"S"_s, u"Safari"_s), makeBinding(46, u"M"_s, u"Mail"_s),
                               makeBinding(0, u"A"_s, u"Arc"_s)};
    // A date's fraction of a second is never written, so it does not count as a change.
    bindings[2].createdAt = bindings[2].createdAt.addMSecs(400);
    store.save(bindings);
    QCOMPARE(entries(m_folder), (QStringList{u"0.json"_s, u"1.json"_s, u"46.json"_s}));
    // After the first save every file is back-dated, so any later rewrite shows.
    backdate(m_folder);

    store.setOnExternalChange([&calls] { ++calls; });
    bindings[0].jumps = 7; // in memory only
    // Jump counts are not part of a file's content, so this save must rewrite no file and cause no
    // report.
    store.save(bindings);
    // Lets any report the save caused arrive before checking that none came.
    awaitLaterChange(witnessFolder());
    QCOMPARE(calls, 0);
    for (const QString& name : entries(m_folder))
        QVERIFY2(isBackdated(QDir(m_folder).filePath(name)), qPrintable(name));

    bindings[1].appName = u"Mail 2"_s;
    // Only the key whose binding changed is rewritten; the watch reports the store's own write as
    // well.
    store.save(bindings);
    QVERIFY(isBackdated(QDir(m_folder).filePath(u"0.json"_s)));
    QVERIFY(isBackdated(QDir(m_folder).filePath(u"1.json"_s)));
    QVERIFY(!isBackdated(QDir(m_folder).filePath(u"46.json"_s)));
    QTRY_VERIFY(calls > 0);

    QList<KeyBinding> loaded = store.load();
    std::sort(loaded.begin(), loaded.end(),
              [](const KeyBinding& a, const KeyBinding& b) { return a.key.keyCode < b.key.keyCode; });
    // Loaded bindings come back with zero jumps and whole-second creation times, so the expected
    // bindings are adjusted the same way.
    bindings[0].jumps = 0;
    bindings[2].createdAt = bindings[2].createdAt.addMSecs(-400);
    QCOMPARE(loaded, (QList<KeyBinding>{bindings[2], bindings[0], bindings[1]}));
}

void KeyBindingFileStoreTest::removeDeletesOnlyThatFile()
{
    KeyBindingFileStore store(m_folder);
    store.save({makeBinding(1, u"S"_s, u"Safari"_s), makeBinding(46, u"M"_s, u"Mail"_s)});
    // Saving a list without a binding leaves that binding's file.
    store.save({makeBinding(1, u"S"_s, u"Safari"_s)});
    // Both files remain after the second save.
    QCOMPARE(entries(m_folder), (QStringList{u"1.json"_s, u"46.json"_s}));
    store.remove(46);
    QCOMPARE(entries(m_folder), QStringList{u"1.json"_s});
    store.remove(46); // no file, no log line (an unexpected message fails the test)
    QCOMPARE(store.load().size(), 1);
}

void KeyBindingFileStoreTest::loadsOnlyKeyFilesAndReportsCopies_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QStringList>("conflicts");
    QTest::addColumn<QString>("logged");

    // Each row writes "name=key:app" files; a conflict lists the key, then the key's own file,
    // then the copies by name.
    const QString own = u"14.json=14:Mail"_s;
    QTest::newRow("Syncthing") << QStringList{own,
                                              u"14.sync-conflict-20250301-093000-ABCDEFG.json=14:Notes"_s}
                               << QStringList{u"14:Mail"_s}
                               << QStringList{u"14: 14.json, 14.sync-conflict-20250301-093000-ABCDEFG.json"_s}
                               << QString();
    QTest::newRow("Dropbox") << QStringList{own, u"14 (conflicted copy 2025-03-01).json=14:Notes"_s}
                             << QStringList{u"14:Mail"_s}
                             << QStringList{u"14: 14.json, 14 (conflicted copy 2025-03-01).json"_s}
                             << QString();
    QTest::newRow("Nextcloud") << QStringList{own, u"14 (Case Conflict).json=14:Notes"_s}
                               << QStringList{u"14:Mail"_s}
                               << QStringList{u"14: 14.json, 14 (Case Conflict).json"_s} << QString();
    QTest::newRow("two copies")
        << QStringList{own, u"14 (Case Conflict).json=14:Notes"_s, u"14.sync-conflict-1.json=14:Arc"_s}
        << QStringList{u"14:Mail"_s}
        << QStringList{u"14: 14.json, 14 (Case Conflict).json, 14.sync-conflict-1.json"_s} << QString();
    // A copy alone is still a conflict, and nothing loads for that key.
    QTest::newRow("a copy where the key has no file")
        << QStringList{u"14 (conflicted copy).json=14:Notes"_s} << QStringList{}
        << QStringList{u"14: 14 (conflicted copy).json"_s} << QString();
    // A copy holding the same binding as the key's own file is not a conflict.
    QTest::newRow("a copy that says the same") << QStringList{own, u"14 (Case Conflict).json=14:Mail"_s}
                                               << QStringList{u"14:Mail"_s} << QStringList{} << QString();
    // A copy holding another key's binding is ignored.
    QTest::newRow("a copy of another key's binding")
        << QStringList{own, u"14.sync-conflict-1.json=12:Notes"_s} << QStringList{u"14:Mail"_s}
        << QStringList{} << QString();
    // Files carrying a replaced marker were set aside by keep earlier; they are neither loaded nor
    // reported.
    QTest::newRow("set aside earlier")
        << QStringList{own, u"14 (replaced 2025-03-01 0930).json=14:Notes"_s,
                       u"14.sync-conflict-1 (replaced 2025-03-01 0930) 2.json=14:Arc"_s}
        << QStringList{u"14:Mail"_s} << QStringList{} << QString();
    // A key's own file must hold that key's binding; otherwise it is skipped with the logged line,
    // while the other key still loads.
    QTest::newRow("mismatched key code") << QStringList{u"14.json=12:Mail"_s, u"12.json=12:Notes"_s}
                                         << QStringList{u"12:Notes"_s} << QStringList{}
                                         << u"skipping unreadable binding file 14.json: it holds the binding "
                                            u"of key 12"_s;
    // Only a file named by a plain in-range key code is loaded: no leading zero, dot prefix, extra
    // suffix, letters or subfolder, and none of these is logged.
    QTest::newRow("stray files") << QStringList{u"extra.json=5:Ghostty"_s, u"05.json=5:Ghostty"_s,
                                                u".5.json=5:Ghostty"_s,    u"5.json.bak=5:Ghostty"_s,
                                                u"65536.json=0:Ghostty"_s, u"5a.json=5:Ghostty"_s,
                                                u"sub/6.json=6:Ghostty"_s}
                                 << QStringList{} << QStringList{} << QString();
}

void KeyBindingFileStoreTest::loadsOnlyKeyFilesAndReportsCopies()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, conflicts);
    QFETCH(QString, logged);
    writeFiles(m_folder, files);
    const QList<QByteArray> before = contents(m_folder);
    // An empty logged value means any critical message fails the row.
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(logged));

    KeyBindingFileStore store(m_folder);
    QStringList gotBindings;
    for (const KeyBinding& binding : store.load())
        gotBindings.append(u"%1:%2"_s.arg(binding.key.keyCode).arg(binding.appName));
    gotBindings.sort();
    QCOMPARE(gotBindings, loaded);
    QStringList gotConflicts;
    for (const KeyBindingConflict& conflict : store.conflicts()) {
        QStringList names;
        for (const KeyBindingConflict::Version& version : conflict.versions)
            names.append(version.fileName);
        gotConflicts.append(u"%1: %2"_s.arg(conflict.keyCode).arg(names.join(u", "_s)));
    }
    QCOMPARE(gotConflicts, conflicts);
    // Loading leaves every file's bytes as they were.
    QCOMPARE(contents(m_folder), before);
}

void KeyBindingFileStoreTest::keepingAVersionMovesTheOthersAside_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("keptApp");
    QTest::addColumn<bool>("copyChangedSinceLoad");
    QTest::newRow("the key's own file") << u"14.json"_s << u"Mail"_s << false;
    QTest::newRow("a copy") << u"14.sync-conflict-20250301-093000-ABCDEFG.json"_s << u"Notes"_s << false;
    QTest::newRow("a copy changed since the load") << u"14.json"_s << u"Mail"_s << true;
}

void KeyBindingFileStoreTest::keepingAVersionMovesTheOthersAside()
{
    QFETCH(QString, kept);
    QFETCH(QString, keptApp);
    QFETCH(bool, copyChangedSinceLoad);
    const QString dropbox = u"14 (conflicted copy 2025-03-01).json"_s;
    writeFiles(m_folder, {u"14.json=14:Mail"_s, u"14.sync-conflict-20250301-093000-ABCDEFG.json=14:Notes"_s,
                          dropbox + u"=14:Safari"_s, u"0.json=0:Arc"_s});
    KeyBindingFileStore store(m_folder);
    store.load();
    QCOMPARE(store.conflicts().size(), 1);
    // The third version changes after the load, so keep must refuse and touch nothing.
    if (copyChangedSinceLoad)
        rewriteInPlace(QDir(m_folder).filePath(dropbox), bindingFile(u"14:Finder"_s));
    const QList<QByteArray> before = contents(m_folder);
    const QStringList namesBefore = entries(m_folder);

    // keep takes the loaded conflict and the file name of the version that becomes the key's
    // binding.
    const auto outcome = store.keep(store.conflicts().first(), kept);
    // Nothing is ever deleted.
    QCOMPARE(contents(m_folder), before);
    if (copyChangedSinceLoad) {
        QCOMPARE(outcome, KeyBindingStorePort::Outcome::changedElsewhere);
        // Refused as a whole: no file is renamed either.
        QCOMPARE(entries(m_folder), namesBefore);
        return;
    }
    QCOMPARE(outcome, KeyBindingStorePort::Outcome::saved);
    const QList<KeyBinding> loaded = store.load();
    QCOMPARE(loaded.size(), 2);
    // A fresh store agrees, so the result is on disk and not only in memory.
    QCOMPARE(KeyBindingFileStore(m_folder).load().size(), 2);
    QVERIFY(store.conflicts().isEmpty());
    QCOMPARE(readBytes(QDir(m_folder).filePath(u"14.json"_s)), bindingFile(u"14:"_s + keptApp));
    // The kept version's bytes end up in 14.json, and the two others keep their stem and gain a
    // replaced marker with a timestamp.
    const QRegularExpression setAside(
        uR"(^14[^()]*( \(conflicted copy 2025-03-01\))? \(replaced \d{4}-\d\d-\d\d \d{4}\)\.json$)"_s);
    QStringList aside = entries(m_folder);
    aside.removeAll(u"14.json"_s);
    aside.removeAll(u"0.json"_s);
    QCOMPARE(aside.size(), 2);
    for (const QString& name : aside)
        QVERIFY2(setAside.match(name).hasMatch(), qPrintable(name));
}

void KeyBindingFileStoreTest::writesNeverGoOverAChangeMadeElsewhere_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("replaced") << u"replaced"_s;
    QTest::newRow("rewritten in place") << u"rewritten in place"_s;
    QTest::newRow("deleted") << u"deleted"_s;
    QTest::newRow("created") << u"created"_s;
}

void KeyBindingFileStoreTest::writesNeverGoOverAChangeMadeElsewhere()
{
    QFETCH(QString, change);
    // other is the key changed behind the store's back after the load; mine is a key nothing else
    // touches.
    const QString other = QDir(m_folder).filePath(u"14.json"_s);
    const QString mine = QDir(m_folder).filePath(u"0.json"_s);
    writeFiles(m_folder, {u"0.json=0:Arc"_s});
    if (change != u"created"_s)
        writeFiles(m_folder, {u"14.json=14:Mail"_s});
    KeyBindingFileStore store(m_folder);
    // In the created row, 14.json appears only after the load, so the store knows one file.
    QCOMPARE(store.load().size(), change == u"created"_s ? 1 : 2);

    const QByteArray outside = bindingFile(u"14:Notes"_s);
    // Each row changes other a different way: renamed over, rewritten in the same file, deleted,
    // or newly created.
    if (change == u"replaced"_s)
        replaceByRename(other, outside);
    else if (change == u"rewritten in place"_s)
        rewriteInPlace(other, outside);
    else if (change == u"deleted"_s)
        QVERIFY(QFile::remove(other));
    else
        writeBytes(other, outside);
    const QByteArray expected = change == u"deleted"_s ? QByteArray() : outside;
    const QByteArray mineBefore = readBytes(mine);

    // A command that touches the changed key writes none of its keys.
    KeyBinding onMine = makeBinding(0, u"A"_s, u"Arc2"_s);
    KeyBinding onOther = makeBinding(14, u"E"_s, u"Editor"_s);
    QCOMPARE(store.save({onMine, onOther}), KeyBindingStorePort::Outcome::changedElsewhere);
    // remove is refused the same way for the changed key.
    QCOMPARE(store.remove(14), KeyBindingStorePort::Outcome::changedElsewhere);
    QCOMPARE(readBytes(mine), mineBefore);
    QCOMPARE(readBytes(other), expected);
    // In the deleted row the refused save does not recreate the file.
    QCOMPARE(QFileInfo::exists(other), change != u"deleted"_s);

    // Another key is written as ever.
    QCOMPARE(store.save({onMine}), KeyBindingStorePort::Outcome::saved);
    QCOMPARE(readBytes(other), expected);
    QCOMPARE(QFileInfo::exists(other), change != u"deleted"_s);

    // Once read, the change is what a write replaces.
    store.load();
    // After the reload, a save that covers key 14 succeeds.
    QCOMPARE(store.save({onOther}), KeyBindingStorePort::Outcome::saved);
    QCOMPARE(store.load().size(), 2);
}

void KeyBindingFileStoreTest::loadSkipsUnreadableAndLeavesIt_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{not json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("missing appName") << QByteArray(
        R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","key":{"keyCode":7,"label":"X"},)"
        R"("bundleIdentifier":"b","createdAt":"2025-03-01T09:30:00Z"})");
    QTest::newRow("key code out of range")
        << QByteArray(R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","key":{"keyCode":65536,"label":"X"},)"
                      R"("bundleIdentifier":"b","appName":"a","createdAt":"2025-03-01T09:30:00Z"})");
    QTest::newRow("seconds instead of a date")
        << QByteArray(R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","key":{"keyCode":7,"label":"X"},)"
                      R"("bundleIdentifier":"b","appName":"a","createdAt":760000000})");
}

void KeyBindingFileStoreTest::loadSkipsUnreadableAndLeavesIt()
{
    QFETCH(QByteArray, content);
    KeyBindingFileStore store(m_folder);
    store.save({makeBinding(1, u"S"_s, u"Safari"_s)});
    const QString bad = QDir(m_folder).filePath(u"7.json"_s);
    writeBytes(bad, content);

    // The message names the file; the reason differs by row, so the pattern leaves it open.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(u"^skipping unreadable binding file 7\\.json: .+"_s));
    const QList<KeyBinding> loaded = store.load();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().key.keyCode, PhysicalKeyCode(1));
    // The unreadable file is left exactly as it was.
    QCOMPARE(readBytes(bad), content);
}

void KeyBindingFileStoreTest::skipsFilesAwaitingDownloadSilently()
{
    KeyBindingFileStore store(m_folder);
    store.save({makeBinding(12, u"Q"_s, u"Quip"_s), makeBinding(1, u"S"_s, u"Safari"_s)});
    // A hidden placeholder for 12.json makes the load skip 12.json itself, even though the store
    // just wrote it, and log nothing.
    writeBytes(QDir(m_folder).filePath(u".12.json.icloud"_s), "");
    const QList<KeyBinding> loaded = store.load();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().key.keyCode, PhysicalKeyCode(1));
}

void KeyBindingFileStoreTest::oversizedFileIsOverwrittenBySave()
{
    KeyBindingFileStore store(m_folder);
    const QString path = QDir(m_folder).filePath(u"9.json"_s);
    // A file of 1,000,001 bytes is refused as too large, and the load leaves it at its size.
    writeBytes(path, QByteArray(1'000'001, ' '));
    QTest::ignoreMessage(QtCriticalMsg, "skipping unreadable binding file 9.json: TooLarge(size: 1000001)");
    QVERIFY(store.load().isEmpty());
    QCOMPARE(QFileInfo(path).size(), 1'000'001);

    const KeyBinding binding = makeBinding(9, u"O"_s, u"Obsidian"_s);
    // A save writes over the oversized file even though no load could read it.
    store.save({binding});
    QCOMPARE(store.load(), QList<KeyBinding>{binding});
}

void KeyBindingFileStoreTest::missingFolderGivesNothingAndNoWatch()
{
    // A plain file where the folder should be: the folder cannot be made.
    writeBytes(m_folder, "not a folder");
    KeyBindingFileStore store(m_folder);
    int calls = 0;
    store.setOnExternalChange([&calls] { ++calls; });
    QVERIFY(store.load().isEmpty());
    // Each binding's failed write is logged on a line of its own.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save binding for key 1: .+"_s));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save binding for key 2: .+"_s));
    store.save({makeBinding(1, u"S"_s, u"Safari"_s), makeBinding(2, u"D"_s, u"Dia"_s)});
    awaitLaterChange(witnessFolder());
    // No folder exists, so the watch never reports.
    QCOMPARE(calls, 0);
    QCOMPARE(readBytes(m_folder), QByteArray("not a folder"));
}

void KeyBindingFileStoreTest::watchReportsExternalChanges()
{
    KeyBindingFileStore store(m_folder);
    int calls = 0;
    bool onMainThread = true;
    store.setOnExternalChange([&] {
        ++calls;
        // Turns false for good the first time a report comes from another thread.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    QFile created(QDir(m_folder).filePath(u"20.json"_s));
    QVERIFY(created.open(QIODevice::WriteOnly));
    created.close();
    QTRY_COMPARE(calls, 1);
    awaitLaterChange(witnessFolder());
    // Creating one file gives exactly one report.
    QCOMPARE(calls, 1);
    QVERIFY(onMainThread);

    // The store's own saves and removes change the folder too.
    store.save({makeBinding(1, u"S"_s, u"Safari"_s)});
    // The store's own save is reported as well.
    QTRY_VERIFY(calls > 1);
    const int afterSave = calls;
    store.remove(1);
    QTRY_VERIFY(calls > afterSave);
}

void KeyBindingFileStoreTest::watchSeesFilesRewrittenInPlace()
{
    writeFiles(m_folder, {u"14.json=14:Mail"_s});
    KeyBindingFileStore store(m_folder);
    store.load();
    int calls = 0;
    store.setOnExternalChange([&calls] { ++calls; });
    const QString path = QDir(m_folder).filePath(u"14.json"_s);
    // A rewrite in place adds no folder entry, so this report comes from watching the file itself.
    rewriteInPlace(path, bindingFile(u"14:Notes"_s));
    QTRY_VERIFY(calls > 0);

    // Replaced by another inode, then rewritten in place: the load after the change watches the new file.
    replaceByRename(path, bindingFile(u"14:Arc"_s));
    QTRY_VERIFY(calls > 1);
    store.load();
    // Lets reports from the replacement and the reload settle, so the count before the rewrite is
    // stable.
    awaitLaterChange(witnessFolder());
    const int beforeRewrite = calls;
    rewriteInPlace(path, bindingFile(u"14:Safari"_s));
    QTRY_VERIFY(calls > beforeRewrite);
}

void KeyBindingFileStoreTest::networkFileSystems_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<bool>("network");
    QTest::newRow("NFS") << nfs << true;
    QTest::newRow("SMB") << qint64(0x517B) << true;
    QTest::newRow("CIFS") << qint64(0xFF534D42) << true;
    QTest::newRow("SMB2") << qint64(0xFE534D42) << true;
    QTest::newRow("FUSE") << qint64(0x65735546) << true;
    QTest::newRow("ext4") << ext4 << false;
    QTest::newRow("tmpfs") << qint64(0x01021994) << false;
    QTest::newRow("btrfs") << qint64(0x9123683E) << false;
}

void KeyBindingFileStoreTest::networkFileSystems()
{
    QFETCH(qint64, type);
    QFETCH(bool, network);
    // isNetworkFileSystem is static and decides from the type number alone.
    QCOMPARE(KeyBindingFileStore::isNetworkFileSystem(type), network);
}

void KeyBindingFileStoreTest::aNetworkFolderIsPolled()
{
    // Another machine's change on a network file system shows only in what stat reports, without an event.
    QByteArray folderState = "before";
    qint64 type = ext4;
    // The type lookup and the fingerprint are lambdas over local variables, so the test changes
    // what the store sees without touching the disk.
    KeyBindingFileStore::ChangePolling polling;
    polling.fileSystemType = [&type](const QString&) { return std::optional(type); };
    polling.fingerprint = [&folderState](const QString&) { return folderState; };
    polling.interval = std::chrono::milliseconds(10);
    KeyBindingFileStore store(m_folder, polling);
    int calls = 0;
    store.setOnExternalChange([&calls] { ++calls; });
    // With a type that is not network, setting the callback starts no polling, so a fingerprint
    // change goes unseen.
    QVERIFY(!store.polls());
    folderState = "changed on a local disk";
    QTest::qWait(50);
    QCOMPARE(calls, 0);

    type = nfs;
    // The type is read when the callback is set, so the callback is set again to pick up the
    // network type.
    store.setOnExternalChange([&calls] { ++calls; });
    QVERIFY(store.polls());
    QTest::qWait(50);
    // A fingerprint that stays the same over several intervals reports nothing.
    QCOMPARE(calls, 0);
    folderState = "changed by another machine";
    QTRY_COMPARE(calls, 1);
    QTest::qWait(50);
    // One change gives one report; the new fingerprint becomes the one later polls compare
    // against.
    QCOMPARE(calls, 1);

    store.setOnExternalChange({});
    // Clearing the callback stops the polling.
    QVERIFY(!store.polls());
}

void KeyBindingFileStoreTest::theFolderFingerprintSeesAnInPlaceRewrite()
{
    writeFiles(m_folder, {u"14.json=14:Mail"_s});
    // The real fingerprint, built from what the file system reports for the folder.
    const auto fingerprint = KeyBindingFileStore::ChangePolling::system().fingerprint;
    const QByteArray before = fingerprint(m_folder);
    QCOMPARE(fingerprint(m_folder), before);
    // The same size, so only the times tell.
    const QString path = QDir(m_folder).filePath(u"14.json"_s);
    rewriteInPlace(path, bindingFile(u"14:Mall"_s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc()),
                             QFileDevice::FileModificationTime));
    // The fingerprint differs even though the modification time moved backwards.
    QVERIFY(fingerprint(m_folder) != before);
}

void KeyBindingFileStoreTest::watchIsReArmedAndStopped()
{
    KeyBindingFileStore store(m_folder);
    int first = 0;
    int second = 0;
    store.setOnExternalChange([&first] { ++first; });
    // onExternalChange returns the stored callback, which tests true while one is set.
    QVERIFY(store.onExternalChange());
    store.setOnExternalChange([&second] { ++second; });
    writeBytes(QDir(m_folder).filePath(u"a"_s), "");
    QTRY_VERIFY(second > 0);
    // Setting a new callback replaces the old one, so only second sees the change.
    QCOMPARE(first, 0);

    store.setOnExternalChange({});
    QVERIFY(!store.onExternalChange());
    const int before = second;
    writeBytes(QDir(m_folder).filePath(u"b"_s), "");
    awaitLaterChange(witnessFolder());
    // With the callback cleared, a change in the folder calls nothing.
    QCOMPARE(second, before);

    // A callback that re-arms the watch from inside the watch's own notification.
    int rearmed = 0;
    std::function<void()> callback;
    // The callback sets itself again from inside its own notification; the watch must keep
    // working, so the next write is reported too.
    callback = [&] {
        ++rearmed;
        store.setOnExternalChange(callback);
    };
    store.setOnExternalChange(callback);
    writeBytes(QDir(m_folder).filePath(u"c"_s), "");
    QTRY_VERIFY(rearmed > 0);
    const int once = rearmed;
    writeBytes(QDir(m_folder).filePath(u"d"_s), "");
    QTRY_VERIFY(rearmed > once);
}

void KeyBindingFileStoreTest::watchEndsWithTheStore()
{
    int calls = 0;
    auto store = std::make_unique<KeyBindingFileStore>(m_folder);
    store->setOnExternalChange([&calls] { ++calls; });
    writeBytes(QDir(m_folder).filePath(u"x"_s), "");
    store.reset(); // before the pending notification is delivered
    awaitLaterChange(witnessFolder());
    // The store is gone, so nothing is delivered.
    QCOMPARE(calls, 0);
}

QTEST_GUILESS_MAIN(KeyBindingFileStoreTest)
#include "tst_keybindingfilestore.moc"
