/*
 * Checks that AppModel edits write only the binding files they own. A file changed by another
 * writer stays as that writer left it until the store's change callback reports it, and a conflict
 * copy stays a setup issue until one version is kept. Each test seeds the bindings folder with
 * KeyBindingFileStore before the model is built, then changes files directly on disk and drives
 * model commands. It then checks the bytes on disk, the store's call log, and the bindings the
 * model shows after store().callback() is fired by hand.
 */
#include "BindingFixtures.h"
#include "PortDoubles.h"
#include "TestFiles.h"

#include "AppCopy.h"
#include "Storage/JSONFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

using namespace BindingFixtures;

namespace {

// Keys outside the Folder's three: keyD gives a move a free destination, and keyE holds the
// conflict test's single binding, whose key code 14 is why its files are named "14.json".
const BoundKey keyD{2, u"D"_s};
const BoundKey keyE{14, u"E"_s};

// The exact bytes the store writes for a binding, so files can be compared byte for byte with
// readBytes.
QByteArray fileOf(const KeyBinding& binding)
{
    return JSONFile::encode(binding.toJson());
}

// The store calls that touched a key: "save <folder> 1,45", "remove <folder> 45".
QStringList callsOn(const QStringList& log, PhysicalKeyCode keyCode)
{
    // Collects the matching calls in log order; an empty result means the store never wrote or
    // removed that key.
    QStringList touching;
    // The key code must be a whole item of the comma-separated list: for 45, "save f 1,45"
    // matches, while "save f 145" and "save f 450" do not.
    const QRegularExpression touches(u"^(save|remove) \\S+ (.*,)?%1(,.*)?$"_s.arg(keyCode));
    for (const QString& call : log) {
        if (touches.match(call).hasMatch())
            touching.append(call);
    }
    return touching;
}

// A model over a folder holding S (Safari), M (Mail) and N (Notes); N is the key changed elsewhere.
struct Folder {
    // The files are saved before build() and start() so the model loads all three as its starting
    // state.
    Folder()
    {
        KeyBindingFileStore(folder()).save({onS, onM, onN});
        harness.build();
        harness.model->start();
    }

    QString folder() const { return harness.locations().bindingsFolder(Profile::defaultID()); }
    // Each binding lives in its own "<keyCode>.json" inside the default profile's bindings folder.
    QString file(PhysicalKeyCode keyCode) const { return QDir(folder()).filePath(u"%1.json"_s.arg(keyCode)); }
    AppModel& model() { return *harness.model; }

    // Declared before onS, onM and onN, so it is built before them; the constructor body runs only
    // after all four exist.
    ModelHarness harness;
    KeyBinding onS = bindingOn(keyS, safari);
    KeyBinding onM = bindingOn(keyM, mail);
    KeyBinding onN = bindingOn(keyN, notes);
};

} // namespace

class BindingWritesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppCopy::install(); }

    // Three outside changes times seven commands gives 21 rows, each pairing one change to N with
    // one command that never names N.
    void anEditNeverWritesAKeyChangedElsewhere_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("command");
        for (const QString& change : {u"replaced"_s, u"rewritten in place"_s, u"deleted"_s}) {
            for (const QString& command : {u"bind"_s, u"move"_s, u"swap"_s, u"remove"_s, u"import"_s,
                                           u"import replacing all"_s, u"onboarding"_s}) {
                QTest::addRow("%s, then %s", qPrintable(change), qPrintable(command)) << change << command;
            }
        }
    }

    // The outside change lands before the model hears of it, as with a network file system or an edit
    // made before the event loop turns.
    void anEditNeverWritesAKeyChangedElsewhere()
    {
        QFETCH(QString, change);
        QFETCH(QString, command);
        Folder f;
        AppModel& model = f.model();
        // The app name "Elsewhere" makes these bytes differ from onN's, so a write by the model
        // would show in the byte comparison.
        const QByteArray outside = fileOf(bindingOn(keyN, safari, u"Elsewhere"_s));
        if (change == u"replaced"_s)
            replaceByRename(f.file(keyN.keyCode), outside);
        else if (change == u"rewritten in place"_s)
            rewriteInPlace(f.file(keyN.keyCode), outside);
        else
            QVERIFY(QFile::remove(f.file(keyN.keyCode)));

        // Each command touches only S, M or D: "swap" moves S onto the occupied M, and "move"
        // sends S to the free D.
        if (command == u"bind"_s)
            model.setBinding(keyS, mail);
        else if (command == u"move"_s)
            model.moveBinding(keyS.keyCode, keyD);
        else if (command == u"swap"_s)
            model.moveBinding(keyS.keyCode, keyM);
        else if (command == u"remove"_s)
            model.removeBinding(f.onS.id);
        else if (command == u"import"_s)
            model.importBindings({bindingOn(keyS, notes)}, false);
        else if (command == u"import replacing all"_s)
            model.importBindings({bindingOn(keyS, notes)}, true);
        else
            model.completeOnboarding({SuggestedBinding{notes, keyD}});

        // N must be just as the outside change left it: still gone, or holding exactly the outside
        // bytes.
        if (change == u"deleted"_s)
            QVERIFY(!QFileInfo::exists(f.file(keyN.keyCode)));
        else
            QCOMPARE(readBytes(f.file(keyN.keyCode)), outside);
        // Leaving N alone must not be reported as a failure to save.
        QVERIFY(!model.setupIssues().contains(SetupIssue::changesNotSaved(f.folder())));
        // Once the model hears of it, it shows the folder as it is.
        f.harness.store().callback();
        // An empty string stands for "no binding on N", which is what the deleted case expects.
        const auto shownOnN = [&model] {
            const std::optional<KeyBinding> binding = KeyBindingList::binding(model.bindings(), keyN.keyCode);
            return binding ? binding->appName : QString();
        };
        // QTRY because the model may take up the reported change only once the event loop runs.
        QTRY_COMPARE(shownOnN(), change == u"deleted"_s ? QString() : u"Elsewhere"_s);
    }

    void anEditOfAKeyChangedElsewhereShowsTheFolderInstead()
    {
        Folder f;
        AppModel& model = f.model();
        const KeyBinding elsewhere = bindingOn(keyS, notes);
        // Here the outside change hits S itself, the very key the next edit targets.
        rewriteInPlace(f.file(keyS.keyCode), fileOf(elsewhere));
        model.setBinding(keyS, mail);
        // Refused, not retried: the user sees the other computer's choice and can make the change again.
        QCOMPARE(readBytes(f.file(keyS.keyCode)), fileOf(elsewhere));
        // The model drops its own edit and takes up the file's binding, with the file's id and the
        // action it activates.
        QCOMPARE(KeyBindingList::binding(model.bindings(), keyS.keyCode)->id, elsewhere.id);
        QCOMPARE(model.bindingLookup().value(keyS.keyCode), HyperKeyAction::activate(notes.bundleIdentifier));
        QVERIFY(!model.setupIssues().contains(SetupIssue::changesNotSaved(f.folder())));

        // The same edit made again now goes through, and the folder still holds three bindings,
        // for S, M and N.
        model.setBinding(keyS, mail);
        QCOMPARE(KeyBindingList::binding(model.bindings(), keyS.keyCode)->appName, mail.name);
        QCOMPARE(KeyBindingFileStore(f.folder()).load().size(), 3);
    }

    void aWriterOnAnotherKeyIsNeverReverted_data()
    {
        // Chooses whether the writer's last act leaves N's file present or removed.
        QTest::addColumn<bool>("endsDeleted");
        QTest::newRow("ends rewritten") << false;
        QTest::newRow("ends deleted") << true;
    }

    // Another program rewrites N, by rename and in place, and deletes it, while the user edits S and M.
    void aWriterOnAnotherKeyIsNeverReverted()
    {
        QFETCH(bool, endsDeleted);
        Folder f;
        AppModel& model = f.model();
        const QString other = f.file(keyN.keyCode);
        std::atomic<bool> stop = false;
        std::atomic<int> rounds = 0;
        QByteArray last;
        // Each round replaces N by writing a temporary file and renaming it over N, then writes N
        // in place, and removes N on every third round (0, 3, 6, ...).
        std::thread writer([&] {
            for (int round = 0; !stop; ++round) {
                const QByteArray bytes = fileOf(bindingOn(keyN, notes, u"Round %1"_s.arg(round)));
                const QString temporary = other + u".tmp"_s;
                QFile file(temporary);
                // The rename happens only when the whole temporary file was written, so no partial
                // file replaces N.
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
                    file.close();
                    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(other).constData());
                }
                QFile inPlace(other);
                if (inPlace.open(QIODevice::ReadWrite))
                    inPlace.write(bytes);
                if (round % 3 == 0)
                    QFile::remove(other);
                ++rounds;
            }
            // After stopping, N ends removed, or holding "Last"; `last` stays empty in the deleted
            // case, and the final byte comparison expects that value.
            const QByteArray final = fileOf(bindingOn(keyN, notes, u"Last"_s));
            QFile::remove(other);
            if (!endsDeleted) {
                QFile file(other);
                if (file.open(QIODevice::WriteOnly))
                    file.write(final);
                // Written on the writer thread but read only after join(), which orders the write
                // before the read.
                last = final;
            }
        });

        QElapsedTimer elapsed;
        elapsed.start();
        int edits = 0;
        // Runs for up to three seconds or 4000 edits. The edits cycle through setting S (mail at
        // 0, 8, 16, ..., otherwise safari), moving S onto the occupied M, moving M to D, and
        // moving D back to M.
        while (elapsed.elapsed() < 3000 && edits < 4000) {
            switch (edits % 4) {
            case 0:
                model.setBinding(keyS, edits % 8 == 0 ? mail : safari);
                break;
            case 1:
                model.moveBinding(keyS.keyCode, keyM);
                break;
            case 2:
                model.moveBinding(keyM.keyCode, keyD);
                break;
            default:
                model.moveBinding(keyD.keyCode, keyM);
            }
            ++edits;
            // Every 16 edits the event loop runs so that queued file notifications can reach the
            // model between edits.
            if (edits % 16 == 0)
                QCoreApplication::processEvents();
        }
        // The writer is joined before any check, so no write races with the assertions.
        stop = true;
        writer.join();
        // And more edits from a model that has not heard of the last change.
        for (int i = 0; i < 50; ++i)
            model.setBinding(keyS, i % 2 ? mail : safari);
        qInfo("%d edits while the writer made %d rounds", edits, int(rounds));

        // More than 100 rounds shows that the writer really overlapped the edits.
        QVERIFY(rounds > 100);
        // No save or remove in the store log names N, whatever the model heard in between.
        QCOMPARE(callsOn(*f.harness.storeLog, keyN.keyCode), QStringList{});
        QCOMPARE(QFileInfo::exists(other), !endsDeleted);
        QCOMPARE(readBytes(other), last);
        f.harness.store().callback();
        QTRY_COMPARE(KeyBindingList::binding(model.bindings(), keyN.keyCode).has_value(), !endsDeleted);
    }

    void aConflictIsASetupIssueUntilAVersionIsKept_data()
    {
        QTest::addColumn<bool>("keepsCopy");
        QTest::newRow("keep this computer's") << false;
        QTest::newRow("keep the other computer's") << true;
    }

    // The folder holds this computer's 14.json and a conflict copy with the other binding, both
    // written before the model is built.
    void aConflictIsASetupIssueUntilAVersionIsKept()
    {
        QFETCH(bool, keepsCopy);
        ModelHarness h;
        const QString folder = h.locations().bindingsFolder(Profile::defaultID());
        const KeyBinding mine = bindingOn(keyE, mail);
        const KeyBinding theirs = bindingOn(keyE, notes);
        const QString copy = u"14.sync-conflict-20250301-093000-ABCDEFG.json"_s;
        KeyBindingFileStore(folder).save({mine});
        writeBytes(QDir(folder).filePath(copy), fileOf(theirs));
        AppModel& model = h.build();

        const SetupIssue conflict = SetupIssue::bindingConflict(keyE.keyCode, u"E"_s);
        QVERIFY(model.setupIssues().contains(conflict));
        QCOMPARE(AppCopy::Dashboard::issueTitle(conflict), u"Another computer changed E at the same time"_s);
        // While in conflict the model shows only 14.json's binding, and lists both files as
        // versions of the one conflict.
        QCOMPARE(model.bindings(), QList{mine});
        QCOMPARE(model.bindingConflicts().size(), 1);
        QCOMPARE(model.bindingConflicts().first().versions.size(), 2);

        QSignalSpy conflictsChanged(&model, &AppModel::bindingConflictsChanged);
        // The version is chosen by file name: the copy's name keeps theirs, and "14.json" keeps
        // mine.
        model.keepBindingVersion(keyE.keyCode, keepsCopy ? copy : u"14.json"_s);
        QCOMPARE(conflictsChanged.count(), 1);
        QVERIFY(!model.setupIssues().contains(conflict));
        const KeyBinding kept = keepsCopy ? theirs : mine;
        QCOMPARE(model.bindings(), QList{kept});
        QCOMPARE(model.bindingLookup().value(keyE.keyCode), HyperKeyAction::activate(kept.bundleIdentifier));
        // After keeping one version, only 14.json and one set-aside file remain; the set-aside
        // file's name holds " (replaced " and it carries the version that was not kept.
        QStringList aside = QDir(folder).entryList(QDir::Files, QDir::Name);
        QVERIFY(aside.removeOne(u"14.json"_s));
        QCOMPARE(aside.size(), 1);
        QVERIFY2(aside.first().contains(u" (replaced "_s), qPrintable(aside.first()));
        QCOMPARE(readBytes(QDir(folder).filePath(aside.first())), fileOf(keepsCopy ? mine : theirs));
    }
};

QTEST_GUILESS_MAIN(BindingWritesTest)
#include "tst_bindingwrites.moc"
