/*
 * Drives AppModel's commands through a ModelHarness that builds the model over fakes. Each test
 * seeds binding files, jump counts, defaults or the profiles file before build(), calls commands,
 * and then checks several things: the model's lists, its key lookup, the files on disk and the
 * text logs the harness keeps. Bindings live one file per key in a profile's bindings folder,
 * named by key code: the listings below show S as 1.json, N as 45.json and M as 46.json. Sync
 * switches report isSyncSwitching and finish on later event-loop turns, so those checks use QTRY_
 * macros.
 */
#include "BindingFixtures.h"
#include "PortDoubles.h"
#include "TestFiles.h"

#include "AppCopy.h"
#include "AppModelFactory.h"
#include "Logic/CanonicalUuid.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace BindingFixtures;

namespace {

// A fixed id for a second profile, so defaults keys scoped to it can be written before the model
// is built.
const QUuid workID = QUuid(u"8D2F6A0C-1B7E-4C2A-9F3D-5E6B7A8C9D0E"_s);

// Plain files only, sorted by name, so comparisons do not depend on directory order; a folder that
// does not exist gives an empty list.
QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Keeps the model's order, so comparing these lists checks the order of the bindings as well as
// their apps.
QStringList bundleIdentifiers(const QList<KeyBinding>& bindings)
{
    QStringList identifiers;
    for (const KeyBinding& binding : bindings)
        identifiers.append(binding.bundleIdentifier);
    return identifiers;
}

} // namespace

// Every slot makes its own ModelHarness, so no bindings, defaults or logs carry from one test to
// the next.
class TestAppModelCommands : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test slot.
    void initTestCase() { AppCopy::install(); }

    // Re-binding a key to the app it already has must be a no-op: no signal, no write, and the
    // binding keeps its id and jump count.
    void bindingTheSameApplicationAgainWritesNothing()
    {
        ModelHarness h;
        const KeyBinding existing = bindingOn(keyS, safari);
        KeyBindingFileStore(h.locations().bindingsFolder(Profile::defaultID())).save({existing});
        // Jump counts are keyed by the canonical text form of the binding id and seeded before
        // build(), so the model starts with 4 jumps on this binding.
        h.jumpCounts->insert(CanonicalUuid::format(existing.id), 4);
        AppModel& model = h.build();
        QSignalSpy changed(&model, &AppModel::bindingsChanged);
        model.setBinding(keyS, safari);
        QCOMPARE(changed.count(), 0);
        // storeLog records each store call as text; having no "save" line shows no file was
        // rewritten.
        QVERIFY(!h.storeLog->join(u'\n').contains(u"save"_s));
        QCOMPARE(model.bindings().first().id, existing.id);
        QCOMPARE(model.bindings().first().jumps, 4);
    }

    // A different app on the same key makes a new binding rather than editing the old one: new id,
    // jumps back to 0.
    void bindingAnotherApplicationReplacesTheBinding()
    {
        ModelHarness h;
        const KeyBinding existing = bindingOn(keyS, safari);
        const QString folder = h.locations().bindingsFolder(Profile::defaultID());
        KeyBindingFileStore(folder).save({existing});
        h.jumpCounts->insert(CanonicalUuid::format(existing.id), 4);
        AppModel& model = h.build();
        model.setBinding(keyS, mail);
        QCOMPARE(model.bindings().size(), 1);
        const KeyBinding replaced = model.bindings().first();
        QVERIFY(replaced.id != existing.id);
        QCOMPARE(replaced.jumps, 0);
        QCOMPARE(replaced.appName, u"Mail"_s);
        QCOMPARE(model.bindingLookup().value(keyS.keyCode), HyperKeyAction::activate(mail.bundleIdentifier));
        // The folder then holds exactly the new binding, so the old one's file was overwritten and
        // not left beside it.
        QCOMPARE(KeyBindingFileStore(folder).load(), QList{replaced});
    }

    // Moving renames the binding's file from the old key code to the new one and drops the old key
    // from the lookup.
    void moves()
    {
        ModelHarness h;
        const QString folder = h.locations().bindingsFolder(Profile::defaultID());
        KeyBindingFileStore(folder).save({bindingOn(keyS, safari)});
        AppModel& model = h.build();

        model.moveBinding(keyS.keyCode, keyM);
        QCOMPARE(fileNames(folder), QStringList{u"46.json"_s});
        QCOMPARE(model.bindings().first().key, keyM);
        QVERIFY(!model.bindingLookup().contains(keyS.keyCode));

        h.storeLog->clear();
        // Each of these two moves is expected to do nothing, so the cleared log must stay empty.
        model.moveBinding(keyS.keyCode, keyN); // nothing on S any more
        model.moveBinding(keyM.keyCode, keyM);
        QCOMPARE(*h.storeLog, QStringList{});
    }

    // jumpCountSaves counts writes of the counts file; removing a binding only rewrites it when
    // that binding had an entry.
    void removalRewritesTheCountsOnlyWhenACountExisted()
    {
        ModelHarness h;
        const QString folder = h.locations().bindingsFolder(Profile::defaultID());
        const KeyBinding counted = bindingOn(keyS, safari);
        const KeyBinding uncounted = bindingOn(keyM, mail);
        KeyBindingFileStore(folder).save({counted, uncounted});
        h.jumpCounts->insert(CanonicalUuid::format(counted.id), 3);
        AppModel& model = h.build();

        // The uncounted binding has no entry, so its file goes (1.json stays) but the counts file
        // is not written.
        model.removeBinding(uncounted.id);
        QCOMPARE(*h.jumpCountSaves, 0);
        QCOMPARE(fileNames(folder), QStringList{u"1.json"_s});

        // Removing the counted binding drops its entry, empties the counts and the folder, and
        // saves the counts exactly once.
        model.removeBinding(counted.id);
        QCOMPARE(*h.jumpCountSaves, 1);
        QVERIFY(h.jumpCounts->isEmpty());
        QVERIFY(model.jumpCounts().isEmpty());
        QVERIFY(fileNames(folder).isEmpty());

        // An unknown id removes nothing and writes no counts.
        model.removeBinding(QUuid::createUuid());
        QCOMPARE(*h.jumpCountSaves, 1);
    }

    void menuAndLayoutKeys()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.setBinding(keyS, safari);
        model.setLayoutKey(keyS); // shadowed by the binding, which keeps the key
        QCOMPARE(model.bindingLookup().value(keyS.keyCode),
                 HyperKeyAction::activate(safari.bundleIdentifier));
        // The menu key gets a showMenu action in the same lookup as the bindings.
        model.setMenuKey(keyN);
        QCOMPARE(model.bindingLookup().value(keyN.keyCode), HyperKeyAction::showMenu());
        QVERIFY(!model.bindingLookup().contains(36));
        // Building again from the same harness reads the keys back from the fakes, so both keys
        // outlast a rebuild.
        QCOMPARE(h.build().menuKey(), std::optional(keyN));
        QCOMPARE(h.model->layoutKey(), std::optional(keyS));
    }

    // completeOnboarding sets the flag and stores it in defaults even when no suggestions are
    // given.
    void onboarding()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.completeOnboarding({});
        QVERIFY(model.hasCompletedOnboarding());
        QCOMPARE(h.defaults->value(u"hasCompletedOnboarding"_s), QVariant(true));
        QVERIFY(model.bindings().isEmpty());

        // Suggestions become bindings, but the model lists Mail before Safari, not in the order
        // they were suggested.
        model.completeOnboarding({SuggestedBinding{safari, keyS}, SuggestedBinding{mail, keyM}});
        QCOMPARE(bundleIdentifiers(model.bindings()),
                 (QStringList{mail.bundleIdentifier, safari.bundleIdentifier}));
    }

    // Both rows start from S on Safari and N on Notes and import S on Mail: keeping others leaves
    // the Notes file (45.json), replacing all leaves only the import's 1.json.
    void imports_data()
    {
        QTest::addColumn<bool>("replacingAll");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("apps");
        QTest::newRow("keep others") << false << QStringList{u"1.json"_s, u"45.json"_s}
                                     << QStringList{notes.bundleIdentifier, mail.bundleIdentifier};
        QTest::newRow("replace all") << true << QStringList{u"1.json"_s}
                                     << QStringList{mail.bundleIdentifier};
    }

    void imports()
    {
        QFETCH(bool, replacingAll);
        QFETCH(QStringList, files);
        QFETCH(QStringList, apps);
        ModelHarness h;
        const QString folder = h.locations().bindingsFolder(Profile::defaultID());
        KeyBindingFileStore(folder).save({bindingOn(keyS, safari), bindingOn(keyN, notes)});
        AppModel& model = h.build();
        const KeyBinding imported = bindingOn(keyS, mail);
        model.importBindings({imported}, replacingAll);
        QCOMPARE(bundleIdentifiers(model.bindings()), apps);
        QCOMPARE(fileNames(folder), files);
        // The imported binding itself, id included, ends up in the list, not a copy made from it.
        QVERIFY(model.bindings().contains(imported));
        QCOMPARE(model.bindingLookup().value(keyS.keyCode), HyperKeyAction::activate(mail.bundleIdentifier));
    }

    // A change made outside the model, seen by the store watcher, reloads the bindings and joins
    // them with the jump counts already held.
    void anOutsideChangeReloadsWithCounts()
    {
        ModelHarness h;
        const KeyBinding arrived = bindingOn(keyS, safari);
        h.jumpCounts->insert(CanonicalUuid::format(arrived.id), 9);
        AppModel& model = h.build();
        // start() is what begins watching the store folder; without it the fake has no callback to
        // fire.
        model.start();
        KeyBindingFileStore(h.store().folder).save({arrived});
        QSignalSpy changed(&model, &AppModel::bindingsChanged);
        // Fires the watcher's callback by hand, as if the folder had changed on disk.
        h.store().callback();
        QVERIFY(model.bindings().isEmpty()); // reloads on a later turn, never inside the callback
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(model.bindings().first().id, arrived.id);
        QCOMPARE(model.bindings().first().jumps, 9);
        QCOMPARE(model.bindingLookup().value(keyS.keyCode),
                 HyperKeyAction::activate(safari.bundleIdentifier));
    }

    // createProfile copies the active profile's bindings and scoped settings into a new profile
    // and makes it active.
    void createProfileCopiesTheActiveOne()
    {
        ModelHarness h;
        const QString plain = h.locations().bindingsFolder(Profile::defaultID());
        KeyBindingFileStore(plain).save(
            {bindingOn(keyS, safari), bindingOn(keyM, mail), bindingOn(keyN, notes)});
        // Reading a pipe would wait for a writer and freeze the interface: it is no data and is not copied.
        QCOMPARE(::mkfifo(QFile::encodeName(plain + u"/9.json"_s).constData(), 0600), 0);
        h.defaults->setBoolean(u"showsNumberRow"_s, true);
        // The pipe makes the copy log one critical message, which the test expects so it does not
        // fail.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^skipping unreadable binding file 9.json"_s));
        AppModel& model = h.build();
        model.createProfile();

        const Profile created = model.activeProfile();
        // The new name is the active profile's name with " Copy" appended, here from "Default".
        QCOMPARE(created.name, u"Default Copy"_s);
        QVERIFY(created.id != Profile::defaultID());
        QCOMPARE(model.profiles().last(), created);
        QCOMPARE((*h.profilesFile)->profiles.last(), created);
        QCOMPARE((*h.profilesFile)->activeID, created.id);
        QCOMPARE(model.bindings().size(), 3);
        // Three regular files are copied; the pipe named 9.json is not among them.
        QCOMPARE(fileNames(h.locations().bindingsFolder(created.id)),
                 (QStringList{u"1.json"_s, u"45.json"_s, u"46.json"_s}));
        QVERIFY(model.showsNumberRow());
        // Per-profile settings are stored under "name." plus the profile id, so the copy writes
        // its own showsNumberRow key.
        QCOMPARE(h.defaults->value(u"showsNumberRow."_s + CanonicalUuid::format(created.id)), QVariant(true));
        QVERIFY(
            !h.defaults->contains(u"menuKey."_s + CanonicalUuid::format(created.id))); // absent stays absent
    }

    // Each profile has its own hyperKeyEnabled setting, and switching starts or stops the event
    // tap to match.
    void switchingProfilesFollowsTheirHyperKeySetting()
    {
        ModelHarness h;
        *h.profilesFile = ProfilesFile{
            {Profile{Profile::defaultID(), u"Default"_s}, Profile{workID, u"Work"_s}}, Profile::defaultID()};
        // Only Work turns the hyper key off; Default has no setting, and the tap runs on it after
        // start().
        h.defaults->setBoolean(u"hyperKeyEnabled."_s + CanonicalUuid::format(workID), false);
        KeyBindingFileStore(h.locations().bindingsFolder(workID)).save({bindingOn(keyM, mail)});
        AppModel& model = h.build();
        model.start();
        QVERIFY(h.eventTap->isRunning());

        model.switchToProfile(workID);
        QCOMPARE(model.activeProfile().id, workID);
        QVERIFY(!model.isHyperKeyEnabled());
        QVERIFY(!h.eventTap->isRunning());
        QCOMPARE(bundleIdentifiers(model.bindings()), QStringList{mail.bundleIdentifier});
        QCOMPARE(model.bindingLookup().value(keyM.keyCode), HyperKeyAction::activate(mail.bundleIdentifier));
        QCOMPARE((*h.profilesFile)->activeID, workID);
        // The old profile's folder is unwatched, so edits to it no longer reload the model.
        QVERIFY(h.storeLog->contains(u"unwatch "_s + h.locations().bindingsFolder(Profile::defaultID())));

        model.switchToProfile(Profile::defaultID());
        QVERIFY(h.eventTap->isRunning());
        // Switching back to Default restarts the tap, giving two starts in all.
        QCOMPARE(h.eventTap->starts, 2);

        h.storeLog->clear();
        // Switching to the profile already active, or to an unknown id, must not touch the store.
        model.switchToProfile(Profile::defaultID());
        model.switchToProfile(QUuid::createUuid());
        QCOMPARE(*h.storeLog, QStringList{});
    }

    // Renaming the active profile also updates activeProfile and emits activeProfileChanged once.
    void renameProfile()
    {
        ModelHarness h;
        AppModel& model = h.build();
        QSignalSpy active(&model, &AppModel::activeProfileChanged);
        model.renameProfile(Profile::defaultID(), u"Home"_s);
        QCOMPARE(model.activeProfile().name, u"Home"_s);
        QCOMPARE(model.profiles().first().name, u"Home"_s);
        QCOMPARE((*h.profilesFile)->profiles.first().name, u"Home"_s);
        QCOMPARE(active.count(), 1);
        // An unknown id neither renames nor adds a profile.
        model.renameProfile(QUuid::createUuid(), u"Nobody"_s);
        QCOMPARE(model.profiles().size(), 1);
    }

    // Deleting the active profile falls back to Default and removes the deleted one's folder and
    // scoped settings.
    void deleteTheActiveProfile()
    {
        ModelHarness h;
        *h.profilesFile =
            ProfilesFile{{Profile{Profile::defaultID(), u"Default"_s}, Profile{workID, u"Work"_s}}, workID};
        const QString workFolder = h.locations().bindingsFolder(workID);
        KeyBindingFileStore(workFolder).save({bindingOn(keyM, mail)});
        KeyBindingFileStore(h.locations().bindingsFolder(Profile::defaultID()))
            .save({bindingOn(keyS, safari)});
        const QString scoped = u"showsSymbolRow."_s + CanonicalUuid::format(workID);
        h.defaults->setBoolean(scoped, true);
        AppModel& model = h.build();
        QVERIFY(model.showsSymbolRow());

        model.deleteProfile(workID);
        QCOMPARE(model.activeProfile().id, Profile::defaultID());
        QCOMPARE(model.profiles().size(), 1);
        QCOMPARE((*h.profilesFile)->profiles.size(), 1);
        QCOMPARE((*h.profilesFile)->activeID, Profile::defaultID());
        QCOMPARE(bundleIdentifiers(model.bindings()), QStringList{safari.bundleIdentifier});
        // Default has no showsSymbolRow key of its own, so the value reads false once Default is
        // active.
        QVERIFY(!model.showsSymbolRow());
        QVERIFY(!QFileInfo::exists(workFolder));
        QVERIFY(!h.defaults->contains(scoped));

        // deleteProfile refuses the only remaining profile, and its folder stays on disk.
        model.deleteProfile(Profile::defaultID()); // the last one stays
        QCOMPARE(model.profiles().size(), 1);
        QVERIFY(QFileInfo::exists(h.locations().bindingsFolder(Profile::defaultID())));
    }

    // Two entries sharing one id are treated as the last profile: deleteProfile leaves both
    // entries and the folder's file alone.
    void aRepeatedIdIsStillTheLastProfile()
    {
        ModelHarness h;
        const Profile work{workID, u"Work"_s};
        *h.profilesFile = ProfilesFile{{work, work}, workID};
        const QString workFolder = h.locations().bindingsFolder(workID);
        KeyBindingFileStore(workFolder).save({bindingOn(keyM, mail)});
        AppModel& model = h.build();
        model.deleteProfile(workID);
        QCOMPARE(model.profiles(), (QList{work, work}));
        QCOMPARE((*h.profilesFile)->profiles.size(), 2);
        QCOMPARE(fileNames(workFolder), QStringList{u"46.json"_s});
    }

    // Choosing iCloud while already on iCloud neither opens the folder chooser nor starts a
    // switch.
    void choosingICloudAgainDoesNothing()
    {
        ModelHarness h;
        h.defaults->setString(u"syncMode"_s, u"iCloud"_s);
        AppModel& model = h.build();
        bool asked = false;
        // The chooser records that it was asked and returns no folder, as a cancelled dialog
        // would.
        model.setFolderChooser([&] {
            asked = true;
            return std::optional<QString>();
        });
        QCOMPARE(model.syncMode(), SyncMode::iCloud);
        model.setSync(SyncMode::iCloud);
        QVERIFY(!asked);
        QVERIFY(!model.pendingCloudFiles());
    }

    // Picking custom while already custom asks for a new folder; cancelling the choice must leave
    // mode, path and locations as they were.
    void aCancelledFolderChoiceChangesNothing()
    {
        ModelHarness h;
        h.defaults->setString(u"syncMode"_s, u"custom"_s);
        AppModel& model = h.build();
        int asked = 0;
        model.setFolderChooser([&] {
            ++asked;
            return std::optional<QString>();
        });
        model.setSync(SyncMode::custom);
        QCOMPARE(asked, 1); // custom again means: change the folder
        QCOMPARE(h.defaults->string(u"syncMode"_s), std::optional(u"custom"_s));
        QVERIFY(!h.defaults->contains(u"syncFolderPath"_s));
        QCOMPARE(model.locations(), h.locations());
    }

    // A chosen folder with no bindings in it is switched to without asking, and the local bindings
    // go with the model.
    void switchingToAnEmptyFolderAsksNothing()
    {
        ModelHarness h;
        const QString shared = h.dir.filePath(u"shared"_s);
        QDir().mkpath(shared);
        KeyBindingFileStore(h.locations().bindingsFolder(Profile::defaultID()))
            .save({bindingOn(keyS, safari)});
        AppModel& model = h.build();
        // The chooser returns the empty shared folder at once, as if the user had picked it.
        model.setFolderChooser([&] { return std::optional(shared); });
        model.setSync(SyncMode::custom);
        QVERIFY(!model.pendingCloudFiles());
        // The switch finishes on a later turn, so QTRY waits for the portable location to change.
        QTRY_COMPARE(model.locations().portable, shared);
        QCOMPARE(model.syncMode(), SyncMode::custom);
        QCOMPARE(model.syncFolder(), std::optional(shared));
        QVERIFY(model.isSyncAvailable());
        // The store now works in the bindings subfolder of the chosen folder.
        QCOMPARE(h.store().folder, QDir(shared).filePath(u"bindings"_s));
        QCOMPARE(bundleIdentifiers(model.bindings()), QStringList{safari.bundleIdentifier});
    }

    void aFolderHoldingBindingsAsksFirst_data()
    {
        QTest::addColumn<int>("answer"); // 0 adopt, 1 replace, 2 cancel
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("adopt") << 0 << QStringList{mail.bundleIdentifier};
        QTest::newRow("replace") << 1 << QStringList{safari.bundleIdentifier};
        QTest::newRow("cancel") << 2 << QStringList{safari.bundleIdentifier};
    }

    // A chosen folder that already holds bindings raises a pending question listing what it holds,
    // and nothing is stored until the answer.
    void aFolderHoldingBindingsAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, shown);
        ModelHarness h;
        const QString shared = h.dir.filePath(u"shared"_s);
        const QString localFolder = h.locations().bindingsFolder(Profile::defaultID());
        KeyBindingFileStore(localFolder).save({bindingOn(keyS, safari)});
        KeyBindingFileStore(QDir(shared).filePath(u"bindings"_s)).save({bindingOn(keyM, mail)});
        AppModel& model = h.build();
        model.start();
        model.setFolderChooser([&] { return std::optional(shared); });

        model.setSync(SyncMode::custom);
        QCOMPARE(model.pendingCloudFiles(), std::optional(QStringList{u"bindings"_s}));
        // Until confirmation, syncMode is neither written to defaults nor reported as changed.
        QVERIFY(!h.defaults->contains(u"syncMode"_s));
        QCOMPARE(model.syncMode(), SyncMode::off);

        if (answer == 2) {
            model.cancelSync();
            QVERIFY(!model.pendingCloudFiles());
            model.confirmSync(SyncStart::adoptCloud); // without a pending switch: iCloud, unavailable here
            QTRY_VERIFY(h.defaults->string(u"syncMode"_s) == std::optional(u"iCloud"_s));
            QTRY_COMPARE(model.syncMode(), SyncMode::iCloud);
            QVERIFY(!model.isSyncAvailable());
            QCOMPARE(model.locations(), h.locations());
        } else {
            // Adopting keeps the folder's Mail binding; replacing puts the local Safari binding
            // there instead.
            model.confirmSync(answer == 0 ? SyncStart::adoptCloud : SyncStart::replaceCloud);
            QVERIFY(!model.pendingCloudFiles());
            QTRY_COMPARE(model.locations().portable, shared);
            QCOMPARE(model.syncMode(), SyncMode::custom);
            QVERIFY(h.storeLog->contains(u"unwatch "_s + localFolder));
            QCOMPARE(h.store().folder, QDir(shared).filePath(u"bindings"_s));
            // Replacing moves the folder's old bindings aside under a "bindings (replaced …)" name
            // rather than deleting them; adopting leaves no such folder.
            const QStringList setAside =
                QDir(shared).entryList({u"bindings (replaced *)"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(setAside.size(), answer == 1 ? 1 : 0);
        }
        QCOMPARE(bundleIdentifiers(model.bindings()), shown);
    }

    // Turning sync off brings the shared bindings back into the local folder and leaves the shared
    // files where they are.
    void switchingOffCopiesBack()
    {
        ModelHarness h;
        const QString shared = h.dir.filePath(u"shared"_s);
        const QString localFolder = h.locations().bindingsFolder(Profile::defaultID());
        KeyBindingFileStore(localFolder).save({bindingOn(keyS, safari)});
        KeyBindingFileStore(QDir(shared).filePath(u"bindings"_s)).save({bindingOn(keyM, mail)});
        h.defaults->setString(u"syncMode"_s, u"custom"_s);
        h.defaults->setString(u"syncFolderPath"_s, shared);
        AppModel& model = h.build();
        model.setFolderChooser([] { return std::optional<QString>(); });
        model.start();
        model.setSync(SyncMode::off);
        QTRY_COMPARE(model.syncMode(), SyncMode::off);
        QCOMPARE(h.store().folder, localFolder);
        // The local Safari binding is replaced by the shared Mail one, so the copy runs from
        // shared to local.
        QCOMPARE(bundleIdentifiers(model.bindings()), QStringList{mail.bundleIdentifier});
        QCOMPARE(fileNames(QDir(shared).filePath(u"bindings"_s)), QStringList{u"46.json"_s}); // copies only
    }

    // 300 bindings make the copy take long enough that the switch is still running when the next
    // requests arrive.
    void aSwitchRequestedDuringAnotherIsRefused()
    {
        ModelHarness h;
        const QString shared = h.dir.filePath(u"shared"_s);
        const QString localFolder = h.locations().bindingsFolder(Profile::defaultID());
        QList<KeyBinding> many;
        // One binding per key code from 0 to 299, each labelled with its own number.
        for (PhysicalKeyCode code = 0; code < 300; ++code)
            many.append(bindingOn(BoundKey{code, QString::number(code)}, safari));
        KeyBindingFileStore(localFolder).save(many);
        QVERIFY(QDir().mkpath(shared));
        AppModel& model = h.build();
        model.setFolderChooser([&] { return std::optional(shared); });
        // Counts the start and end of each switch, so one finished switch gives two signals.
        QSignalSpy switching(&model, &AppModel::isSyncSwitchingChanged);

        model.setSync(SyncMode::custom);
        QVERIFY(model.isSyncSwitching());
        // Another switch now would read a folder the first copy is still writing.
        QTest::ignoreMessage(QtInfoMsg, "a synchronisation switch is still running, ignoring another");
        model.setSync(SyncMode::iCloud);
        // So would an edit: it would go to the old folder, after the copy had read it.
        QTest::ignoreMessage(QtInfoMsg,
                             "the bindings are being copied for a synchronisation switch, ignoring an edit");
        model.setBinding(BoundKey{300, u"300"_s}, mail);
        // The refused edit left the model at the 300 bindings it had.
        QCOMPARE(model.bindings().size(), 300);
        QTRY_VERIFY(!model.isSyncSwitching());
        QCOMPARE(switching.size(), 2);
        QCOMPARE(model.syncMode(), SyncMode::custom);
        QCOMPARE(model.locations().portable, shared);
        QCOMPARE(fileNames(QDir(shared).filePath(u"bindings"_s)).size(), 300);

        // The way back copies all 300 files into the local folder, again finishing on a later
        // turn.
        model.setSync(SyncMode::off);
        QTRY_COMPARE(model.syncMode(), SyncMode::off);
        QTRY_VERIFY(!model.isSyncSwitching());
        QCOMPARE(fileNames(localFolder).size(), 300);
        QCOMPARE(model.bindings().size(), 300);
    }

    // A switch that fails part way keeps the old folder and settings and removes what it had
    // copied.
    void aFailedSwitchKeepsTheFolderInUse()
    {
        ModelHarness h;
        const QString shared = h.dir.filePath(u"shared"_s);
        const QString localFolder = h.locations().bindingsFolder(Profile::defaultID());
        KeyBindingFileStore(localFolder).save({bindingOn(keyS, safari)});
        // A 64 KiB file larger than the 16 * 1024 passed to diskFull, so the copy is expected to
        // fail while diskFull is in scope.
        writeBytes(localFolder + u"/notes.txt"_s, QByteArray(64 * 1024, 'x'));
        QVERIFY(QDir().mkpath(shared));
        AppModel& model = h.build();
        model.setFolderChooser([&] { return std::optional(shared); });

        {
            // Scoped to this block, so the retry below runs without it.
            const FileSizeLimit diskFull(16 * 1024);
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"^could not switch synchronisation: .+"_s));
            model.setSync(SyncMode::custom);
            QTRY_VERIFY(!model.isSyncSwitching());
        }
        // The failure is kept for the interface to show and is cleared by the next successful
        // switch.
        QVERIFY(model.syncFailure());
        QCOMPARE(model.syncMode(), SyncMode::off);
        QVERIFY(!h.defaults->contains(u"syncMode"_s));
        QVERIFY(!h.defaults->contains(u"syncFolderPath"_s));
        QCOMPARE(model.locations(), h.locations());
        QCOMPARE(h.store().folder, localFolder);
        // Nothing half-copied is left in the chosen folder.
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(bundleIdentifiers(model.bindings()), QStringList{safari.bundleIdentifier});

        // The same choice succeeds once the limit is gone, proving the failed attempt left nothing
        // behind that blocks it.
        model.setSync(SyncMode::custom);
        QTRY_COMPARE(model.locations().portable, shared);
        QVERIFY(!model.syncFailure());
    }

    // Builds the model through AppModelFactory, as the application would, and checks what a first
    // launch creates.
    void theFactoryBuildsAFreshInstallation()
    {
        QTemporaryDir dir;
        auto defaults = std::make_shared<InMemoryUserDefaults>();
        auto system = std::make_shared<FakeSystemValues>();
        // Fakes for each platform port; the three trailing empty members are left default.
        PlatformAdapters adapters{std::make_shared<FakeInstalledApps>(),
                                  std::make_unique<FakeActivator>(),
                                  std::make_unique<FakePermissions>(),
                                  std::make_unique<FakeLoginItem>(),
                                  std::make_unique<FakeRemapper>(),
                                  std::make_unique<FakeEventTap>(),
                                  system,
                                  std::make_shared<KeyLabel>(),
                                  {},
                                  {},
                                  {}};
        // The environment entry points local storage at the temp dir, and the last argument names
        // the default profile.
        const std::unique_ptr<AppModel> model =
            AppModelFactory::make(std::move(adapters), defaults, {{u"JUMPLET_LOCAL_DIR"_s, dir.path()}},
                                  Locations::folderName(), u"Personal"_s);
        // With no sync configured, both locations are the local directory.
        QCOMPARE(model->locations(), (Locations{dir.path(), dir.path()}));
        QVERIFY(QFile::exists(dir.filePath(u"profiles.json"_s)));
        QCOMPARE(model->activeProfile(), (Profile{Profile::defaultID(), u"Personal"_s}));
        QVERIFY(!model->changelog().isEmpty());
        // On a fresh install the newest changelog version is recorded as already seen.
        QCOMPARE(defaults->string(u"whatsNewSeenVersion"_s),
                 std::optional(model->changelog().first().version));
        model->setBinding(keyS, safari);
        // The first binding goes into the local bindings folder, named by the S key code.
        QCOMPARE(fileNames(dir.filePath(u"bindings"_s)), QStringList{u"1.json"_s});
    }
};

// Runs the test slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestAppModelCommands)
#include "tst_appmodelcommands.moc"
