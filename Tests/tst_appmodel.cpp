/*
 * Tests AppModel on top of ModelHarness doubles for preferences, binding files, the profile file,
 * jump counts, permissions, remapper, event tap, system state and app activator. Each slot seeds
 * stored state in the harness before build(). It then reads derived state or drives the model
 * through setters, start and stop calls, and key events fed to the event-tap double. A fed key
 * returns the engine's disposition at once, while the resulting action, jump number and counts
 * arrive later through the event loop. Those checks therefore use QTRY. The last slots cover the
 * event-tap handler outliving the model and key events arriving from another thread while the key
 * table is replaced.
 */
#include "PortDoubles.h"

#include "Logic/CanonicalUuid.h"
#include "Model/HyperKeyTrigger.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>

using namespace Qt::StringLiterals;

// Registers SetupIssue so it can serve as a column type in data-driven slots.
Q_DECLARE_METATYPE(SetupIssue)

namespace {

// A fixed id for a second profile, so slots can build the profile-scoped preference keys.
const QUuid workID = QUuid(u"8D2F6A0C-1B7E-4C2A-9F3D-5E6B7A8C9D0E"_s);

KeyBinding bindingOn(PhysicalKeyCode keyCode, const QString& label, const QString& bundleIdentifier,
                     const QString& appName)
{
    // Each binding gets a fresh random id, a fixed creation time and a jump count of 0.
    return KeyBinding{QUuid::createUuid(),
                      BoundKey{keyCode, label},
                      bundleIdentifier,
                      appName,
                      QDateTime::fromSecsSinceEpoch(1740000000, Qt::UTC),
                      0};
}

void writeBindings(const QString& folder, const QList<KeyBinding>& bindings)
{
    // Writes through the real file store into the harness's per-profile folder, where build()
    // loads from.
    KeyBindingFileStore(folder).save(bindings);
}

QByteArray keyData(const BoundKey& key)
{
    // The compact JSON form of a key, as the menuKey preference stores it.
    return QJsonDocument(key.toJson()).toJson(QJsonDocument::Compact);
}

// The hyper key's own code; feeding it down and up holds and releases the hyper key.
constexpr PhysicalKeyCode trigger = HyperKeyTrigger::virtualKeyCode;
constexpr PhysicalKeyCode keyS = 1;
constexpr PhysicalKeyCode keyD = 2; // never bound

} // namespace

class TestAppModel : public QObject {
    Q_OBJECT

private slots:

    void freshInstallation()
    {
        ModelHarness h;
        AppModel& model = h.build();
        // Without stored preferences the menu key is 36 "Return" and the layout key is 49 "Space".
        // Both also appear in the binding lookup as their actions.
        QCOMPARE(model.menuKey(), std::optional(BoundKey{36, u"Return"_s}));
        QCOMPARE(model.layoutKey(), std::optional(BoundKey{49, u"Space"_s}));
        QVERIFY(model.isHyperKeyEnabled());
        QVERIFY(model.togglesCapsLockOnDoubleTap());
        QVERIFY(!model.sendsEscapeWhenTapped());
        QVERIFY(!model.showsNumberRow());
        QVERIFY(!model.showsSymbolRow());
        QVERIFY(!model.cyclesAcrossDesktops());
        QVERIFY(!model.hasCompletedOnboarding());
        QCOMPARE(model.tab(), MainTab::shortcuts);
        QCOMPARE(model.activeProfile(), (Profile{Profile::defaultID(), u"Default"_s}));
        QCOMPARE(model.profiles().size(), 1);
        QVERIFY(model.bindings().isEmpty());
        QCOMPARE(model.bindingLookup().value(36), HyperKeyAction::showMenu());
        QCOMPARE(model.bindingLookup().value(49), HyperKeyAction::toggleLayout());
        QCOMPARE(model.syncMode(), SyncMode::off);
        QVERIFY(!model.lastJump());
        QVERIFY(!model.hasPermissionPoll());
        QVERIFY(!h.eventTap->isRunning()); // only start() starts it
    }

    void bindingsLoadWithTheirJumpCounts()
    {
        ModelHarness h;
        const KeyBinding safari = bindingOn(keyS, u"S"_s, u"com.apple.Safari"_s, u"Safari"_s);
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()), {safari});
        // Jump counts are stored apart from the bindings, keyed by the canonical UUID string.
        // Loading merges the 7 into the binding.
        h.jumpCounts->insert(CanonicalUuid::format(safari.id), 7);
        AppModel& model = h.build();
        QCOMPARE(model.bindings().size(), 1);
        QCOMPARE(model.bindings().first().jumps, 7);
        QCOMPARE(model.bindingLookup().value(keyS), HyperKeyAction::activate(u"com.apple.Safari"_s));
    }

    void unknownOrMissingActiveProfile_data()
    {
        QTest::addColumn<QList<Profile>>("profiles");
        QTest::addColumn<QUuid>("activeID");
        QTest::addColumn<Profile>("expected");
        const Profile work{workID, u"Work"_s};
        const Profile home{Profile::defaultID(), u"Home"_s};
        // An active id matching no profile falls back to the first listed profile. An empty list
        // yields a "Default" profile with defaultID, so the list is never empty.
        QTest::newRow("active id matches none") << QList{work, home} << QUuid::createUuid() << work;
        QTest::newRow("no profiles at all")
            << QList<Profile>{} << Profile::defaultID() << Profile{Profile::defaultID(), u"Default"_s};
    }

    void unknownOrMissingActiveProfile()
    {
        QFETCH(QList<Profile>, profiles);
        QFETCH(QUuid, activeID);
        QFETCH(Profile, expected);
        ModelHarness h;
        *h.profilesFile = ProfilesFile{profiles, activeID};
        AppModel& model = h.build();
        QCOMPARE(model.activeProfile(), expected);
        QVERIFY(!model.profiles().isEmpty());
        // The binding store opens the folder of whichever profile was chosen.
        QCOMPARE(h.store().folder, h.locations().bindingsFolder(expected.id));
    }

    void onboarding_data()
    {
        QTest::addColumn<bool>("hasBindings");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("onboardingFlag");
        QTest::addColumn<bool>("completed");
        // Stored true or any existing binding counts as completed, even when the stored value is
        // false. The --onboarding argument overrides both.
        QTest::newRow("nothing") << false << QVariant() << false << false;
        QTest::newRow("stored true") << false << QVariant(true) << false << true;
        QTest::newRow("bindings without the key") << true << QVariant() << false << true;
        QTest::newRow("bindings with the key false") << true << QVariant(false) << false << true;
        QTest::newRow("--onboarding beats bindings and key") << true << QVariant(true) << true << false;
    }

    void onboarding()
    {
        QFETCH(bool, hasBindings);
        QFETCH(QVariant, stored);
        QFETCH(bool, onboardingFlag);
        QFETCH(bool, completed);
        ModelHarness h;
        if (hasBindings)
            writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                          {bindingOn(keyS, u"S"_s, u"com.apple.Safari"_s, u"Safari"_s)});
        if (stored.isValid())
            h.defaults->setValue(u"hasCompletedOnboarding"_s, stored);
        if (onboardingFlag)
            h.system->arguments.append(u"--onboarding"_s);
        QCOMPARE(h.build().hasCompletedOnboarding(), completed);
    }

    void whatsNew_data()
    {
        QTest::addColumn<bool>("hasChangelog");
        QTest::addColumn<QVariant>("seen");
        QTest::addColumn<bool>("whatsNewFlag");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<QVariant>("storedAfter");
        // The first changelog entry, 1.2.0, is the latest. A first run records it without
        // highlighting, an older seen version highlights, and the flag forces highlighting. An
        // empty changelog highlights nothing and leaves the stored version untouched.
        const QVariant latest(u"1.2.0"_s);
        QTest::newRow("first run") << true << QVariant() << false << false << latest;
        QTest::newRow("same version") << true << latest << false << false << latest;
        QTest::newRow("new version") << true << QVariant(u"1.1.0"_s) << false << true << latest;
        QTest::newRow("flag, same version") << true << latest << true << true << latest;
        QTest::newRow("flag, first run") << true << QVariant() << true << true << latest;
        QTest::newRow("empty changelog")
            << false << QVariant(u"1.1.0"_s) << true << false << QVariant(u"1.1.0"_s);
    }

    void whatsNew()
    {
        QFETCH(bool, hasChangelog);
        QFETCH(QVariant, seen);
        QFETCH(bool, whatsNewFlag);
        QFETCH(bool, highlighted);
        QFETCH(QVariant, storedAfter);
        ModelHarness h;
        if (hasChangelog)
            h.changelog = {ChangelogEntry{u"1.2.0"_s, {}, {}}, ChangelogEntry{u"1.1.0"_s, {}, {}}};
        if (seen.isValid())
            h.defaults->setValue(u"whatsNewSeenVersion"_s, seen);
        if (whatsNewFlag)
            h.system->arguments.append(u"--whats-new"_s);
        QCOMPARE(h.build().isWhatsNewHighlighted(), highlighted);
        QCOMPARE(h.defaults->value(u"whatsNewSeenVersion"_s), storedAfter);
    }

    void boundKeyPreferences_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<BoundKey>>("menuKey");
        const BoundKey returnKey{36, u"Return"_s};
        const BoundKey f1{122, u"F1"_s};
        QTest::newRow("absent") << QVariant() << std::optional(returnKey);
        // Empty data means the key was cleared, giving no menu key. Malformed JSON or a value that
        // is not data falls back to Return.
        QTest::newRow("empty data: cleared") << QVariant(QByteArray()) << std::optional<BoundKey>();
        QTest::newRow("a key") << QVariant(keyData(f1)) << std::optional(f1);
        QTest::newRow("undecodable data")
            << QVariant(QByteArray("{\"keyCode\":")) << std::optional(returnKey);
        QTest::newRow("not data") << QVariant(u"F1"_s) << std::optional(returnKey);
    }

    void boundKeyPreferences()
    {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<BoundKey>, menuKey);
        ModelHarness h;
        if (stored.isValid())
            h.defaults->setValue(u"menuKey"_s, stored);
        AppModel& model = h.build();
        QCOMPARE(model.menuKey(), menuKey);
        // Key 36 is in the lookup only when the menu key is set to code 36.
        QCOMPARE(model.bindingLookup().contains(36), menuKey && menuKey->keyCode == 36);
    }

    void clearedMenuKeySurvivesARestart()
    {
        ModelHarness h;
        // Clearing writes empty data rather than removing the preference, so the rebuilt model
        // reads it as cleared instead of as the default. h.build() replaces h.model.
        h.build().setMenuKey(std::nullopt);
        QCOMPARE(h.defaults->data(u"menuKey"_s), std::optional(QByteArray()));
        QVERIFY(!h.build().menuKey());
        QVERIFY(!h.model->bindingLookup().contains(36));
    }

    void preferencesOfTheWrongType_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("expected");
        // A string falls back to each preference's default: true for the Caps Lock toggle, false
        // for escape. An integer is converted, so 0 reads as false for hyperKeyEnabled.
        QTest::newRow("toggle: string reads as true")
            << u"togglesCapsLockOnDoubleTap"_s << QVariant(u"no"_s) << true;
        QTest::newRow("toggle: false") << u"togglesCapsLockOnDoubleTap"_s << QVariant(false) << false;
        QTest::newRow("enabled: integer 0 reads as false")
            << u"hyperKeyEnabled"_s << QVariant(qint64(0)) << false;
        QTest::newRow("escape: string reads as false")
            << u"sendsEscapeWhenTapped"_s << QVariant(u"yes"_s) << false;
    }

    void preferencesOfTheWrongType()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        ModelHarness h;
        h.defaults->setValue(key, stored);
        AppModel& model = h.build();
        const bool read = key == u"togglesCapsLockOnDoubleTap"_s ? model.togglesCapsLockOnDoubleTap()
                          : key == u"hyperKeyEnabled"_s          ? model.isHyperKeyEnabled()
                                                                 : model.sendsEscapeWhenTapped();
        QCOMPARE(read, expected);
    }

    void settersWriteTheScopedKey()
    {
        ModelHarness h;
        *h.profilesFile =
            ProfilesFile{{Profile{Profile::defaultID(), u"Default"_s}, Profile{workID, u"Work"_s}}, workID};
        // The active profile is Work, and the unscoped value is seeded to show that the setter
        // leaves it alone.
        h.defaults->setBoolean(u"showsNumberRow"_s, false);
        AppModel& model = h.build();
        QSignalSpy changed(&model, &AppModel::showsNumberRowChanged);
        model.setShowsNumberRow(true);
        model.setShowsNumberRow(true);
        // Setting the same value twice changes state and emits only once.
        QCOMPARE(changed.count(), 1);
        const QString scoped = u"showsNumberRow."_s + CanonicalUuid::format(workID);
        QCOMPARE(h.defaults->value(scoped), QVariant(true));
        QCOMPARE(h.defaults->value(u"showsNumberRow"_s), QVariant(false));

        model.setCyclesAcrossDesktops(true);
        // cyclesAcrossDesktops is stored under switchesWindowsViaScripting, scoped by the profile
        // id like the other per-profile settings.
        QCOMPARE(h.defaults->value(u"switchesWindowsViaScripting."_s + CanonicalUuid::format(workID)),
                 QVariant(true));
    }

    void disablingTheHyperKeyTwiceStopsOnce()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.start();
        QVERIFY(h.eventTap->isRunning());
        QSignalSpy changed(&model, &AppModel::isHyperKeyEnabledChanged);

        model.setHyperKeyEnabled(false);
        QVERIFY(!h.eventTap->isRunning());
        QCOMPARE(h.eventTap->stops, 1);
        QCOMPARE(h.defaults->value(u"hyperKeyEnabled"_s), QVariant(false));

        // With the preference removed, a second false still writes nothing and does not stop the
        // tap again. The setter compares with the model's state, not with the store.
        h.defaults->remove(u"hyperKeyEnabled"_s);
        model.setHyperKeyEnabled(false);
        QCOMPARE(h.eventTap->stops, 1);
        QVERIFY(!h.defaults->contains(u"hyperKeyEnabled"_s));
        QCOMPARE(changed.count(), 1);

        model.setHyperKeyEnabled(true);
        QVERIFY(h.eventTap->isRunning());
    }

    void setupIssues_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("remappedBySystem");
        QTest::addColumn<bool>("shortcutOff");
        QTest::addColumn<bool>("secureInput");
        QTest::addColumn<bool>("mailOnMenuKey");
        QTest::addColumn<QList<SetupIssue>>("issues");
        using I = SetupIssue;
        // The lists also fix the order. When the hyper key is off, permission, remap and shortcut
        // problems are not reported, yet secure input still is. The shadowed menu key comes after
        // hyperKeyOff and before secureInputBlocked.
        QTest::newRow("none") << true << true << false << false << false << false << QList<SetupIssue>{};
        QTest::newRow("off hides the permission") << false << false << true << true << true << false
                                                  << QList{I::hyperKeyOff(), I::secureInputBlocked()};
        QTest::newRow("all system conditions")
            << true << false << true << true << true << false
            << QList{I::accessibilityMissing(), I::capsLockRemappedBySystem(), I::nextWindowShortcutOff(),
                     I::secureInputBlocked()};
        QTest::newRow("shadowed menu key before secure input")
            << true << true << false << false << true << true
            << QList{I::menuKeyShadowed(u"Mail"_s), I::secureInputBlocked()};
        QTest::newRow("shadowed menu key after off")
            << false << true << false << false << false << true
            << QList{I::hyperKeyOff(), I::menuKeyShadowed(u"Mail"_s)};
    }

    void setupIssues()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, granted);
        QFETCH(bool, remappedBySystem);
        QFETCH(bool, shortcutOff);
        QFETCH(bool, secureInput);
        QFETCH(bool, mailOnMenuKey);
        QFETCH(QList<SetupIssue>, issues);
        ModelHarness h;
        h.defaults->setBoolean(u"hyperKeyEnabled"_s, enabled);
        if (mailOnMenuKey)
            writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                          {bindingOn(36, u"↩"_s, u"com.apple.mail"_s, u"Mail"_s)});
        AppModel& model = h.build();
        // The conditions change after build and take effect only on refreshSetupStatus.
        h.permissions->granted = granted;
        h.remapper->remappedBySystem = remappedBySystem;
        h.system->nextWindowShortcutOff = shortcutOff;
        h.system->secureInput = secureInput;
        model.refreshSetupStatus();
        QCOMPARE(model.setupIssues(), issues);
    }

    void keyboardPictureRows()
    {
        ModelHarness h;
        // F5 twice outside the grid, and S inside it.
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                      {bindingOn(96, u"F5"_s, u"com.apple.mail"_s, u"Mail"_s),
                       bindingOn(96, u"F5"_s, u"com.apple.Notes"_s, u"Notes"_s),
                       bindingOn(keyS, u"S"_s, u"com.apple.Safari"_s, u"Safari"_s)});
        AppModel& model = h.build();

        QList<KeyboardGrid::Row> rows = model.keyboardRows(false);
        // Without the number row there are four grid rows, and a last row lists keys outside the
        // grid, here 96 once, with 4.5. Passing true adds 36 and 49 to that row and gives 3.5.
        // Showing the number row adds a fifth row.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.last(), (KeyboardGrid::Row{{96}, 4.5}));
        rows = model.keyboardRows(true);
        QCOMPARE(rows.last(), (KeyboardGrid::Row{{36, 49, 96}, 3.5}));

        model.setShowsNumberRow(true);
        QCOMPARE(model.keyboardRows(false).size(), 5);
    }

    void keyboardPictureKeys()
    {
        ModelHarness h;
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                      {bindingOn(36, u"↩"_s, u"com.apple.mail"_s, u"Mail"_s)});
        AppModel& model = h.build();

        // The menu key bound to an application shows the application, not its role.
        const GridKey menu = model.gridKey(36);
        // The binding on 36 takes precedence over the menu key's reserved role.
        QCOMPARE(menu.binding->appName, u"Mail"_s);
        QCOMPARE(menu.reserved, std::nullopt);
        // A key that types nothing visible goes by its name, whatever caption its file holds.
        QCOMPARE(menu.label, u"Return"_s);

        const GridKey layout = model.gridKey(49);
        QCOMPARE(layout.reserved, std::optional(GridKey::Reserved::layout));
        QCOMPARE(layout.label, u"Space"_s);

        const GridKey free = model.gridKey(keyS);
        QCOMPARE(free.binding, std::nullopt);
        QCOMPARE(free.reserved, std::nullopt);
        QCOMPARE(free.label, u"S"_s);

        // Menu and layout key on one key: the menu wins.
        model.setLayoutKey(BoundKey{36, u"Return"_s});
        // Removing the Mail binding leaves 36 with only reserved roles, so the conflict between
        // menu and layout roles can be checked.
        model.removeBinding(menu.binding->id);
        QCOMPARE(model.gridKey(36).reserved, std::optional(GridKey::Reserved::menu));
    }

    void windowRaisingThatIsNotAvailableIsASetupIssue_data()
    {
        using Raising = AppActivatorPort::WindowRaising;
        // Each non-available raising state maps to one distinct setup issue.
        QTest::addColumn<Raising>("raising");
        QTest::addColumn<SetupIssue>("issue");
        QTest::newRow("desktop cannot") << Raising::unsupported << SetupIssue::windowsNotRaised();
        QTest::newRow("after the next login")
            << Raising::needsNewLogin << SetupIssue::windowSwitchingAfterLogin();
        QTest::newRow("switched off") << Raising::switchedOff << SetupIssue::windowSwitchingOff();
    }

    void windowRaisingThatIsNotAvailableIsASetupIssue()
    {
        QFETCH(AppActivatorPort::WindowRaising, raising);
        QFETCH(SetupIssue, issue);
        ModelHarness h;
        AppModel& model = h.build();
        QSignalSpy changed(&model, &AppModel::windowRaisingChanged);
        QCOMPARE(model.setupIssues(), QList<SetupIssue>{});
        h.activator->setRaising(raising);
        // The activator double's change reaches the model once. switchOnWindowRaising forwards one
        // request, and returning to available clears the issue.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.setupIssues(), QList<SetupIssue>{issue});
        model.switchOnWindowRaising();
        QCOMPARE(h.activator->switchOnRequests, 1);
        h.activator->setRaising(AppActivatorPort::WindowRaising::available);
        QCOMPARE(model.setupIssues(), QList<SetupIssue>{});
    }

    void refreshNotifiesOnlyOnChange()
    {
        ModelHarness h;
        AppModel& model = h.build();
        QSignalSpy secure(&model, &AppModel::isSecureInputBlockedChanged);
        QSignalSpy permission(&model, &AppModel::permissionStatusChanged);
        model.refreshSetupStatus();
        // A refresh that finds nothing changed emits no signal. Of the two refreshes after the
        // change, only the first emits.
        QCOMPARE(secure.count(), 0);
        h.system->secureInput = true;
        h.permissions->granted = false;
        model.refreshSetupStatus();
        model.refreshSetupStatus();
        QCOMPARE(secure.count(), 1);
        QCOMPARE(permission.count(), 1);
    }

    void permissionPollRunsOnceAndStartsTheEngine()
    {
        ModelHarness h;
        h.permissionGranted = false;
        AppModel& model = h.build();
        model.start();
        QVERIFY(model.hasPermissionPoll());
        QVERIFY(!h.eventTap->isRunning());
        // Without permission, start removes any leftover remap but neither applies one nor starts
        // the tap, leaving a poll instead.
        QCOMPARE(h.remapper->calls, QStringList{u"remove"_s}); // the leftover remap only; no apply

        QSignalSpy polls(&model, &AppModel::permissionPollTaskChanged);
        model.schedulePermissionPollIfNeeded();
        // A second scheduling while the poll exists creates nothing new.
        QCOMPARE(polls.count(), 0);

        h.permissions->granted = true;
        // Once permission appears the poll starts the engine exactly once and removes itself.
        QTRY_VERIFY(h.eventTap->isRunning());
        QVERIFY(!model.hasPermissionPoll());
        QCOMPARE(h.eventTap->starts, 1);
        QVERIFY(model.permissionStatus().accessibilityGranted);
    }

    void emergencyExitTurnsTheHyperKeyOff()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.start();
        QVERIFY(h.eventTap->isRunning());

        // The hook stops itself on its own thread and says so from there.
        h.eventTap->running = false;
        // The double is marked stopped first. The call from a foreign thread must turn the hyper
        // key off, store false, remove the remap and put hyperKeyOff first among the issues.
        std::thread([&] { h.eventTap->emergencyStop(); }).join();
        QTRY_VERIFY(!model.isHyperKeyEnabled());
        QCOMPARE(h.defaults->value(u"hyperKeyEnabled"_s), QVariant(false));
        QCOMPARE(h.remapper->calls.last(), u"remove"_s);
        QCOMPARE(model.setupIssues().first(), SetupIssue::hyperKeyOff());
    }

    void noPermissionPollWhileTheHyperKeyIsOff()
    {
        ModelHarness h;
        h.defaults->setBoolean(u"hyperKeyEnabled"_s, false);
        h.permissionGranted = false;
        AppModel& model = h.build();
        model.start();
        model.schedulePermissionPollIfNeeded();
        // With the hyper key off, neither start nor explicit scheduling creates a permission poll.
        QVERIFY(!model.hasPermissionPoll());
        QCOMPARE(h.eventTap->starts, 0);
    }

    void secureInputPollChecksAtOnceThenKeepsWatching()
    {
        ModelHarness h;
        h.system->secureInput = true;
        AppModel& model = h.build();
        model.startSecureInputWatch();
        // The watch checks once synchronously, so the state is set before returning, then keeps
        // polling.
        QVERIFY(model.isSecureInputBlocked());
        h.system->secureInput = false;
        QTRY_VERIFY(!model.isSecureInputBlocked());
        model.stopSecureInputWatch();
        QVERIFY(!model.hasSecureInputPoll());
    }

    void engineStartsOnceAndRefusalFallsBackToThePoll()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.startEngineIfPossible();
        model.startEngineIfPossible();
        // A second start while running does nothing. The remapper shows a single apply.
        QCOMPARE(h.eventTap->starts, 1);
        QCOMPARE(h.remapper->calls, QStringList{u"apply"_s});

        model.stopEngine();
        QCOMPARE(h.remapper->calls.last(), u"remove"_s);
        h.eventTap->startSucceeds = false;
        // A refused tap start applies the remap and removes it again, then falls back to the
        // permission poll, which stopEngine cancels.
        model.startEngineIfPossible();
        QCOMPARE(h.remapper->calls, (QStringList{u"apply"_s, u"remove"_s, u"apply"_s, u"remove"_s}));
        QVERIFY(model.hasPermissionPoll());
        model.stopEngine();
        QVERIFY(!model.hasPermissionPoll());
    }

    void aJumpEndToEnd()
    {
        ModelHarness h;
        const KeyBinding safari = bindingOn(keyS, u"S"_s, u"com.apple.Safari"_s, u"Safari"_s);
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()), {safari});
        AppModel& model = h.build();
        model.start();
        QSignalSpy jumps(&model, &AppModel::lastJumpChanged);

        QCOMPARE(h.eventTap->feed(trigger, RawKeyEventKind::keyDown), HyperKeyDisposition::suppress());
        QCOMPARE(h.eventTap->feed(keyS, RawKeyEventKind::keyDown),
                 HyperKeyDisposition::perform(HyperKeyAction::activate(u"com.apple.Safari"_s)));
        // The key event is answered before anything happens.
        QVERIFY(!model.isHyperKeyHeld());
        // The handler only answers the event; the activation request runs later on the event loop.
        QVERIFY(h.activator->requests.isEmpty());

        QTest::ignoreMessage(QtInfoMsg, "com.apple.Safari: activated");
        QTRY_COMPARE(jumps.count(), 1);
        QVERIFY(model.isHyperKeyHeld());
        // The first jump is numbered 1, and its count is saved under the binding's canonical id.
        QCOMPARE(model.lastJump(), std::optional(AppModel::Jump{u"com.apple.Safari"_s, 1}));
        QCOMPARE(model.bindings().first().jumps, 1);
        QCOMPARE(h.jumpCounts->value(CanonicalUuid::format(safari.id)), 1);
        QCOMPARE(h.eventTap->feed(keyS, RawKeyEventKind::keyUp), HyperKeyDisposition::suppress());

        // The same application again: a new value, so observers see it.
        h.activator->outcomes.insert(u"com.apple.Safari"_s, ActivationOutcome::cycledToNextWindow());
        // Any other outcome is also logged, with the outcome name in the message.
        QTest::ignoreMessage(QtInfoMsg, "com.apple.Safari: cycledToNextWindow");
        h.eventTap->feed(keyS, RawKeyEventKind::keyDown);
        QTRY_COMPARE(jumps.count(), 2);
        QCOMPARE(model.lastJump()->number, 2);
        QCOMPARE(h.jumpCounts->value(CanonicalUuid::format(safari.id)), 2);

        // Releasing the trigger clears the held state, again through the event loop.
        h.eventTap->feed(trigger, RawKeyEventKind::keyUp);
        QTRY_VERIFY(!model.isHyperKeyHeld());
    }

    void aFailedJumpChangesNothing()
    {
        ModelHarness h;
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                      {bindingOn(keyS, u"S"_s, u"com.apple.Safari"_s, u"Safari"_s)});
        AppModel& model = h.build();
        h.activator->outcomes.insert(u"com.apple.Safari"_s, ActivationOutcome::failed(u"not installed"_s));
        QSignalSpy bindings(&model, &AppModel::bindingsChanged);
        QTest::ignoreMessage(QtCriticalMsg, "could not activate com.apple.Safari: not installed");
        // A failed activation is logged as critical and leaves lastJump, bindings and saved counts
        // untouched.
        model.perform(HyperKeyAction::activate(u"com.apple.Safari"_s));
        QTRY_COMPARE(h.activator->requests.size(), 1);
        // The request is seen first, then pending events run so the outcome has been handled
        // before the checks.
        QCoreApplication::processEvents();
        QVERIFY(!model.lastJump());
        QCOMPARE(bindings.count(), 0);
        QCOMPARE(*h.jumpCountSaves, 0);
    }

    void aJumpFromTheKeyboardViewIsNotCounted()
    {
        ModelHarness h;
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                      {bindingOn(keyS, u"S"_s, u"com.apple.Safari"_s, u"Safari"_s)});
        AppModel& model = h.build();
        model.setCyclesAcrossDesktops(true);
        QTest::ignoreMessage(QtInfoMsg, "com.apple.Safari: launched");
        h.activator->outcomes.insert(u"com.apple.Safari"_s, ActivationOutcome::launched());
        // The false passed to activate leaves the jump uncounted. The request still carries true,
        // following setCyclesAcrossDesktops(true).
        model.activate(u"com.apple.Safari"_s, false);
        QTRY_VERIFY(model.lastJump());
        QCOMPARE(h.activator->requests.first(), std::pair(u"com.apple.Safari"_s, true));
        QCOMPARE(model.bindings().first().jumps, 0);
        QCOMPARE(*h.jumpCountSaves, 0);
    }

    void overlappingJumpsNumberInOrderOfArrival()
    {
        ModelHarness h;
        AppModel& model = h.build();
        // The activator keeps results pending, so both requests are open before either finishes.
        // Numbers follow request order, giving b number 2.
        h.activator->holdsOutcomes = true;
        model.activate(u"a"_s, true);
        model.activate(u"b"_s, true);
        QTRY_COMPARE(h.activator->held.size(), 2);
        QTest::ignoreMessage(QtInfoMsg, "a: activated");
        QTest::ignoreMessage(QtInfoMsg, "b: activated");
        h.activator->releaseAll();
        QTRY_COMPARE(model.lastJump(), std::optional(AppModel::Jump{u"b"_s, 2}));
    }

    void aJumpThatOutlivesTheModelDoesNothing()
    {
        ModelHarness h;
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                      {bindingOn(keyS, u"S"_s, u"a"_s, u"A"_s)});
        AppModel& model = h.build();
        h.activator->holdsOutcomes = true;
        model.activate(u"a"_s, true);
        model.activate(u"a"_s, true);
        QTRY_COMPARE(h.activator->held.size(), 2);
        // Each held entry pairs a pending result with its outcome, so the test decides when each
        // jump finishes.
        const auto [first, firstOutcome] = h.activator->held.takeFirst();
        const auto [second, secondOutcome] = h.activator->held.takeFirst();

        // While the model lives, a finished jump is counted and saved.
        QTest::ignoreMessage(QtInfoMsg, "a: activated");
        first->addResult(firstOutcome);
        first->finish();
        QTRY_COMPARE(*h.jumpCountSaves, 1);

        // The model is destroyed before the second result completes; that result must change
        // neither saves nor stored counts.
        h.model.reset();
        second->addResult(secondOutcome);
        second->finish();
        // Anything the finished jump posted runs before this, which was posted after it.
        bool drained = false;
        // A queued call posted now runs after anything the finished result queued, so once it runs
        // nothing is left.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&drained] { drained = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(drained);
        QCOMPARE(*h.jumpCountSaves, 1);
        QCOMPARE(h.jumpCounts->size(), 1);
    }

    void otherActionsReachTheirHandlers()
    {
        ModelHarness h;
        AppModel& model = h.build();
        int menus = 0;
        model.perform(HyperKeyAction::toggleLayout()); // nothing installed yet: nothing happens
        model.setShowMenu([&] { ++menus; });
        QTest::ignoreMessage(QtInfoMsg, "menu key: showing the window");
        model.perform(HyperKeyAction::showMenu());
        QTest::ignoreMessage(QtInfoMsg, "double tap: toggling Caps Lock");
        // The double-tap action goes to the remapper as a single toggle call.
        model.perform(HyperKeyAction::toggleCapsLock());
        QCOMPARE(menus, 1);
        QCOMPARE(h.remapper->calls, QStringList{u"toggle"_s});
    }

    void tapSettingsReachTheRunningEngine()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.start();
        h.eventTap->feed(trigger, RawKeyEventKind::keyDown);
        // A tap alone with escape off is suppressed.
        QCOMPARE(h.eventTap->feed(trigger, RawKeyEventKind::keyUp), HyperKeyDisposition::suppress());
        model.setSendsEscapeWhenTapped(true);
        h.system->clock = 200.0; // far from the last tap: no double tap
        h.eventTap->feed(trigger, RawKeyEventKind::keyDown);
        // The escape setting reaches the running engine without a restart: still one start.
        QCOMPARE(h.eventTap->feed(trigger, RawKeyEventKind::keyUp), HyperKeyDisposition::sendEscape());
        QCOMPARE(h.eventTap->starts, 1);
    }

    void lookupChangesReachTheRunningEngine()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.start();
        h.eventTap->feed(trigger, RawKeyEventKind::keyDown);
        // S is unbound and passes through as a hyper chord. After setBinding the same running
        // engine performs the activation.
        QCOMPARE(h.eventTap->feed(keyS, RawKeyEventKind::keyDown), HyperKeyDisposition::passThroughAsHyper());
        model.setBinding(BoundKey{keyS, u"S"_s}, AppInfo{u"com.apple.Safari"_s, u"Safari"_s, {}});
        QCOMPARE(h.eventTap->feed(keyS, RawKeyEventKind::keyDown),
                 HyperKeyDisposition::perform(HyperKeyAction::activate(u"com.apple.Safari"_s)));
    }

    void stoppingWhileHeldClearsTheHoldAtOnce()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.start();
        h.eventTap->feed(trigger, RawKeyEventKind::keyDown);
        QTRY_VERIFY(model.isHyperKeyHeld());
        model.stopEngine();
        // stopEngine clears the held state synchronously, not through a queued update.
        QVERIFY(!model.isHyperKeyHeld());
        QVERIFY(!h.eventTap->isRunning());
    }

    void theEngineHoldsTheModelWeakly()
    {
        ModelHarness h;
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                      {bindingOn(keyS, u"S"_s, u"com.apple.Safari"_s, u"Safari"_s)});
        h.defaults->setBoolean(u"sendsEscapeWhenTapped"_s, true);
        h.build().start();
        // A copy of the handler is kept past the model's destruction, as the engine would hold it.
        const HyperKeyEventTapPort::Handler handler = h.eventTap->handler;
        h.model.reset();

        handler(RawKeyEvent{trigger, RawKeyEventKind::keyDown, false});
        // With the model gone, the bound S chord passes through instead of performing the
        // activation.
        QCOMPARE(handler(RawKeyEvent{keyS, RawKeyEventKind::keyDown, false}),
                 HyperKeyDisposition::passThroughAsHyper());
        handler(RawKeyEvent{keyS, RawKeyEventKind::keyUp, false});
        handler(RawKeyEvent{trigger, RawKeyEventKind::keyUp, false});
        // A tap alone: the escape setting reads as off once the model is gone.
        handler(RawKeyEvent{trigger, RawKeyEventKind::keyDown, false});
        QCOMPARE(handler(RawKeyEvent{trigger, RawKeyEventKind::keyUp, false}),
                 HyperKeyDisposition::suppress());
        QCoreApplication::processEvents(); // posted work finds no model and does nothing
    }

    void keyEventsFromAnotherThreadReachTheModel()
    {
        ModelHarness h;
        writeBindings(h.locations().bindingsFolder(Profile::defaultID()),
                      {bindingOn(keyS, u"S"_s, u"com.apple.Safari"_s, u"Safari"_s)});
        AppModel& model = h.build();
        model.start();
        // Atomic because the keyboard thread reads it while the main thread clears it.
        std::atomic<bool> republishing = true;
        QList<HyperKeyDisposition> answers;
        int unboundMisses = 0;
        std::unique_ptr<QThread> keyboard(QThread::create([&] {
            answers.append(h.eventTap->feed(trigger, RawKeyEventKind::keyDown));
            // Fifty bound chords, and unbound ones for as long as the main thread replaces the table: each is
            // a lookup in whichever table is published at that moment.
            for (int i = 0; i < 50 || republishing; ++i) {
                // The first 50 rounds each feed one bound S chord. The unbound D chords continue
                // until republishing ends.
                if (i < 50) {
                    answers.append(h.eventTap->feed(keyS, RawKeyEventKind::keyDown));
                    answers.append(h.eventTap->feed(keyS, RawKeyEventKind::keyUp));
                }
                if (h.eventTap->feed(keyD, RawKeyEventKind::keyDown) !=
                    HyperKeyDisposition::passThroughAsHyper())
                    ++unboundMisses;
                h.eventTap->feed(keyD, RawKeyEventKind::keyUp);
            }
        }));
        keyboard->start();
        // The main thread keeps replacing the table the keyboard thread reads; the sanitizer run shows a
        // table freed while it was read.
        for (int i = 0; i < 1000; ++i)
            model.setMenuKey(BoundKey{PhysicalKeyCode(40 + i % 2), u"K"_s});
        // The menu key alternates between codes 40 and 41, never S or D, so only the table object
        // changes, not any answer.
        republishing = false;
        QVERIFY(keyboard->wait(5000));
        // One trigger press plus 50 down/up pairs gives 101 answers. Odd indexes hold the
        // activations, even ones the suppressed releases.
        QCOMPARE(answers.size(), 101);
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(answers[1 + 2 * i],
                     HyperKeyDisposition::perform(HyperKeyAction::activate(u"com.apple.Safari"_s)));
            QCOMPARE(answers[2 + 2 * i], HyperKeyDisposition::suppress());
        }
        // Every unbound chord, fed during table replacement, still passed through.
        QCOMPARE(unboundMisses, 0);
        for (int i = 0; i < 50; ++i)
            QTest::ignoreMessage(QtInfoMsg, "com.apple.Safari: activated");
        // The trigger was never released, so all 50 jumps ran under one hold, numbered 1 to 50.
        QTRY_COMPARE(model.lastJump().value_or(AppModel::Jump{}).number, 50);
        QVERIFY(model.isHyperKeyHeld());
    }
};

// The model tests create no widgets, so a GUI-less application object suffices.
QTEST_GUILESS_MAIN(TestAppModel)
#include "tst_appmodel.moc"
