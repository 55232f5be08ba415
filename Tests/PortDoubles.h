/*
 * Stands in for each platform port the application model uses, with fakes that record the calls
 * made on them and let a test script their answers and flip their state. The binding store is a
 * real KeyBindingFileStore in a temporary folder, wrapped so every call is written to a shared log
 * first. ModelHarness builds an AppModel over these doubles and keeps raw pointers to the fakes
 * the model owns. Its stores, defaults and system values are shared_ptrs held by the harness, so a
 * second build() sees what the first model saved. Those pointers dangle once the model is reset.
 */
#pragma once

// Test doubles of every port the application model talks to, plus a harness that builds the model over them
// in a temporary folder.

#include "AppModel.h"
#include "Locations.h"

#include "Ports/AppActivatorPort.h"
#include "Ports/CapsLockRemapperPort.h"
#include "Ports/HyperKeyEventTapPort.h"
#include "Ports/InstalledAppsPort.h"
#include "Ports/JumpCountsStorePort.h"
#include "Ports/KeyBindingStorePort.h"
#include "Ports/LoginItemPort.h"
#include "Ports/PermissionsPort.h"
#include "Ports/ProfileStorePort.h"
#include "Ports/SystemValues.h"
#include "Storage/InMemoryUserDefaults.h"
#include "Storage/KeyBindingFileStore.h"
#include "SyncSettings.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

// Records start and stop; a test feeds raw events through the installed handler.
class FakeEventTap : public HyperKeyEventTapPort {
public:
    // Every attempt counts, failed ones too. A failed start keeps the earlier handler and running
    // state.
    bool start(Handler newHandler) override
    {
        ++starts;
        if (!startSucceeds)
            return false;
        handler = std::move(newHandler);
        running = true;
        return true;
    }
    // Counted even when not running; the handler is dropped, so feed needs a later successful
    // start.
    void stop() override
    {
        ++stops;
        handler = {};
        running = false;
    }
    bool isRunning() const override { return running; }
    void setEmergencyStopHandler(std::function<void()> handler) override
    {
        emergencyStop = std::move(handler);
    }

    // Calls the handler installed by the last successful start directly, on the caller's thread,
    // and returns what it decides.
    HyperKeyDisposition feed(PhysicalKeyCode keyCode, RawKeyEventKind kind)
    {
        return handler(RawKeyEvent{keyCode, kind, false});
    }

    bool startSucceeds = true;
    bool running = false;
    int starts = 0;
    int stops = 0;
    Handler handler;
    std::function<void()> emergencyStop;
};

class FakeRemapper : public CapsLockRemapperPort {
public:
    // Every operation succeeds. calls records their order, for example "apply", "toggle",
    // "remove".
    bool apply() override
    {
        calls.append(QStringLiteral("apply"));
        applied = true;
        return true;
    }
    bool remove() override
    {
        calls.append(QStringLiteral("remove"));
        applied = false;
        return true;
    }
    bool isApplied() const override { return applied; }
    bool isCapsLockRemappedBySystem() override { return remappedBySystem; }
    // Recorded only; it does not change applied.
    bool toggleCapsLock() override
    {
        calls.append(QStringLiteral("toggle"));
        return true;
    }

    QStringList calls;
    bool applied = false;
    bool remappedBySystem = false;
};

// Scripted outcomes per application (activated when none is scripted); held outcomes wait for release().
class FakeActivator : public AppActivatorPort {
public:
    // Every request is recorded in order. The outcome comes from outcomes, or activated when the
    // id has none. When holdsOutcomes is set, the future stays unfinished until releaseAll.
    QFuture<ActivationOutcome> activateOrCycle(const QString& bundleIdentifier, bool allDesktops) override
    {
        requests.append({bundleIdentifier, allDesktops});
        const ActivationOutcome outcome = outcomes.value(bundleIdentifier, ActivationOutcome::activated());
        if (!holdsOutcomes)
            return QtFuture::makeReadyFuture(outcome);
        auto promise = std::make_shared<QPromise<ActivationOutcome>>();
        promise->start();
        held.append({promise, outcome});
        return promise->future();
    }

    WindowRaising windowRaising() const override { return raising; }
    void switchOnWindowRaising() override { ++switchOnRequests; }
    void watchWindowRaising(std::function<void()> changed) override { raisingChanged = std::move(changed); }
    // Notifies only if the model registered a watcher.
    void setRaising(WindowRaising now)
    {
        raising = now;
        if (raisingChanged)
            raisingChanged();
    }

    // Finishes held futures in request order, each with the outcome chosen when it was requested;
    // a later change to outcomes does not affect them.
    void releaseAll()
    {
        for (auto& [promise, outcome] : held) {
            promise->addResult(outcome);
            promise->finish();
        }
        held.clear();
    }

    QHash<QString, ActivationOutcome> outcomes;
    bool holdsOutcomes = false;
    QList<std::pair<QString, bool>> requests;
    QList<std::pair<std::shared_ptr<QPromise<ActivationOutcome>>, ActivationOutcome>> held;
    WindowRaising raising = WindowRaising::available;
    std::function<void()> raisingChanged;
    int switchOnRequests = 0;
};

class FakePermissions : public PermissionsPort {
public:
    PermissionStatus currentStatus() override { return PermissionStatus{granted}; }
    void requestAccessibility() override { ++requests; }
    void openAccessibilitySettings() override { ++settingsOpened; }

    // Atomic, so reads and writes from different threads do not race.
    std::atomic<bool> granted = true;
    int requests = 0;
    int settingsOpened = 0;
};

// On or off as the test says; set() answers with the scripted failure, else takes the new state.
class FakeLoginItem : public LoginItemPort {
public:
    bool isEnabled() const override { return enabled; }
    // With a failure scripted, the message is returned and enabled stays as it was. set is const,
    // so enabled is mutable.
    std::optional<QString> set(bool on) const override
    {
        if (failure)
            return failure;
        enabled = on;
        return std::nullopt;
    }

    mutable bool enabled = false;
    std::optional<QString> failure;
};

class FakeInstalledApps : public InstalledAppsPort {
public:
    QList<AppInfo> installedApplications() override { return apps; }
    std::optional<AppInfo> appInfoForBundleIdentifier(const QString& bundleIdentifier) override
    {
        // Linear search; the first app with that identifier wins.
        for (const AppInfo& app : std::as_const(apps)) {
            if (app.bundleIdentifier == bundleIdentifier)
                return app;
        }
        return std::nullopt;
    }
    void refresh() override {}

    QList<AppInfo> apps;
};

class FakeSystemValues : public SystemValues {
public:
    bool isSecureInputEnabled() override { return secureInput; }
    bool isNextWindowShortcutOff() override { return nextWindowShortcutOff; }
    bool isLauncherHyperKeyOnCapsLock() override { return launcherHyperKey; }
    double doubleClickInterval() override { return 0.5; }
    double uptime() override { return clock; }
    QStringList commandLineArguments() override { return arguments; }

    bool secureInput = false;
    bool nextWindowShortcutOff = false;
    bool launcherHyperKey = false;
    // Uptime in seconds, starting at 100; a test moves it forward by assigning to it. Atomic for
    // the same reason as FakePermissions::granted.
    std::atomic<double> clock = 100.0;
    // Only the program's own name, as when it starts without options.
    QStringList arguments{QStringLiteral("jumplet")};
};

// Every adapter faked, for a model built over real stores as the program builds it.
inline PlatformAdapters fakeAdapters()
{
    // The order follows PlatformAdapters' constructor, as in ModelHarness::build. The last three
    // slots are left default-constructed.
    return PlatformAdapters{std::make_shared<FakeInstalledApps>(),
                            std::make_unique<FakeActivator>(),
                            std::make_unique<FakePermissions>(),
                            std::make_unique<FakeLoginItem>(),
                            std::make_unique<FakeRemapper>(),
                            std::make_unique<FakeEventTap>(),
                            std::make_shared<FakeSystemValues>(),
                            std::make_shared<KeyLabel>(),
                            {},
                            {},
                            {}};
}

class InMemoryJumpCountsStore : public JumpCountsStorePort {
public:
    // Both are shared with the harness, so the counts and the number of saves outlive the model
    // that wrote them.
    explicit InMemoryJumpCountsStore(std::shared_ptr<JumpCounts> counts, std::shared_ptr<int> saves)
        : counts(std::move(counts)), saves(std::move(saves))
    {
    }
    JumpCounts load() override { return *counts; }
    // Ignores the last two arguments; each call replaces the counts and adds one to saves.
    void save(const JumpCounts& newCounts, const QSet<QString>&, const QStringList&) override
    {
        *counts = newCounts;
        ++*saves;
    }
    void setOnWritten(std::function<void(bool)>) override {}

    std::shared_ptr<JumpCounts> counts;
    std::shared_ptr<int> saves;
};

class InMemoryProfileStore : public ProfileStorePort {
public:
    explicit InMemoryProfileStore(std::shared_ptr<std::optional<ProfilesFile>> file) : file(std::move(file))
    {
    }
    // The first load creates a file holding one profile with the default ID and the given name,
    // with the default ID as its second field. It is stored, so later loads and a rebuilt model
    // see the same file.
    ProfilesFile load(const QString& defaultProfileName) override
    {
        if (!*file)
            *file = ProfilesFile{{Profile{Profile::defaultID(), defaultProfileName}}, Profile::defaultID()};
        return **file;
    }
    bool save(const ProfilesFile& newFile) override
    {
        *file = newFile;
        return true;
    }

    std::shared_ptr<std::optional<ProfilesFile>> file;
};

// A real binding file store whose calls are written to a shared log: "save <folder> <codes>", "remove
// <folder> <code>", "keep <folder> <code> <file>", "watch <folder>", "unwatch <folder>".
class RecordingBindingStore : public KeyBindingStorePort {
public:
    RecordingBindingStore(const QString& folder, std::shared_ptr<QStringList> log)
        : folder(folder), inner(folder), log(std::move(log))
    {
    }
    QList<KeyBinding> load() override { return inner.load(); }
    QList<KeyBindingConflict> conflicts() const override { return inner.conflicts(); }
    // Logged before the real store runs, so a failed save still appears. Key codes 3 and 7 give
    // "save <folder> 3,7".
    Outcome save(const QList<KeyBinding>& changed) override
    {
        QStringList codes;
        for (const KeyBinding& binding : changed)
            codes.append(QString::number(binding.key.keyCode));
        log->append(QStringLiteral("save %1 %2").arg(folder, codes.join(u',')));
        return inner.save(changed);
    }
    Outcome remove(PhysicalKeyCode keyCode) override
    {
        log->append(QStringLiteral("remove %1 %2").arg(folder).arg(keyCode));
        return inner.remove(keyCode);
    }
    Outcome keep(const KeyBindingConflict& conflict, const QString& fileName) override
    {
        log->append(QStringLiteral("keep %1 %2 %3").arg(folder).arg(conflict.keyCode).arg(fileName));
        return inner.keep(conflict, fileName);
    }
    std::function<void()> onExternalChange() const override { return callback; }
    void setOnExternalChange(std::function<void()> newCallback) override
    {
        // An empty callback logs "unwatch <folder>", any other "watch <folder>".
        log->append((newCallback ? QStringLiteral("watch ") : QStringLiteral("unwatch ")) + folder);
        callback = std::move(newCallback);
    }

    QString folder;
    KeyBindingFileStore inner;
    std::shared_ptr<QStringList> log;
    std::function<void()> callback;
};

// Everything a model test needs: a temporary data folder, the doubles, and the model built over them.
// Stores and defaults outlive a rebuilt model, as files and preferences outlive a restart.
struct ModelHarness {
    QString local() const { return dir.filePath(QStringLiteral("local")); }
    Locations locations() const { return Locations{local(), local()}; }

    AppModel& build()
    {
        // The old model goes first, destroying the fakes it owned before new ones are made; the
        // raw pointers below then point at the new set.
        model.reset();
        auto tap = std::make_unique<FakeEventTap>();
        auto remap = std::make_unique<FakeRemapper>();
        auto activate = std::make_unique<FakeActivator>();
        auto permit = std::make_unique<FakePermissions>();
        auto login = std::make_unique<FakeLoginItem>();
        // The pointers are taken before ownership moves into adapters, and they are valid only
        // while this model lives.
        eventTap = tap.get();
        remapper = remap.get();
        activator = activate.get();
        permissions = permit.get();
        loginItem = login.get();
        // Tests set permissionGranted before build() to start without access.
        permissions->granted = permissionGranted;
        PlatformAdapters adapters{installedApps,
                                  std::move(activate),
                                  std::move(permit),
                                  std::move(login),
                                  std::move(remap),
                                  std::move(tap),
                                  system,
                                  keyLabel,
                                  {},
                                  appIcon,
                                  facts};

        // The lambda holds the log by copy, so each store made later, for any profile, writes to
        // the same list.
        const std::shared_ptr<QStringList> log = storeLog;
        auto makeStore = [log](const QString& folder) -> std::unique_ptr<KeyBindingStorePort> {
            return std::make_unique<RecordingBindingStore>(folder, log);
        };
        // The last map gives JUMPLET_LOCAL_DIR the harness's local folder, so data stays in the
        // temporary directory.
        SyncSettings syncSettings(defaults, QStringLiteral("Jumplet"), Locations::portableFileNames(),
                                  QStringLiteral("JUMPLET_LOCAL_DIR"), QStringLiteral("JUMPLET_PORTABLE_DIR"),
                                  {{QStringLiteral("JUMPLET_LOCAL_DIR"), local()}}, facts.cloudDriveRoot);
        // The default profile's store is made here; makeStore makes the rest, each logging under
        // its own folder.
        model = std::make_unique<AppModel>(
            makeStore(locations().bindingsFolder(Profile::defaultID())), makeStore,
            std::make_unique<InMemoryJumpCountsStore>(jumpCounts, jumpCountSaves),
            std::make_unique<InMemoryProfileStore>(profilesFile), locations(), std::move(syncSettings),
            std::move(adapters), changelog, QStringLiteral("Default"), defaults);
        // With 10 ms poll intervals, timed polling settles within tens of milliseconds of waiting.
        model->setPollIntervals(std::chrono::milliseconds(10), std::chrono::milliseconds(10));
        return *model;
    }

    // The cast holds because every store the model gets is made by build's makeStore.
    RecordingBindingStore& store() const { return *static_cast<RecordingBindingStore*>(model->store()); }

    QTemporaryDir dir;
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<FakeSystemValues> system = std::make_shared<FakeSystemValues>();
    std::shared_ptr<FakeInstalledApps> installedApps = std::make_shared<FakeInstalledApps>();
    AppIconLookup appIcon;
    // A desktop with a cloud drive that is not set up, and nothing else.
    PlatformFacts facts{{}, dir.filePath(QStringLiteral("Cloud Drive")), {}};
    // Without a layout, as on a machine whose keyboard layout cannot be read.
    std::shared_ptr<KeyLabel> keyLabel = std::make_shared<KeyLabel>();
    std::shared_ptr<JumpCounts> jumpCounts = std::make_shared<JumpCounts>();
    std::shared_ptr<int> jumpCountSaves = std::make_shared<int>(0);
    std::shared_ptr<std::optional<ProfilesFile>> profilesFile =
        std::make_shared<std::optional<ProfilesFile>>();
    // Shared by every RecordingBindingStore and kept across rebuilds.
    std::shared_ptr<QStringList> storeLog = std::make_shared<QStringList>();
    QList<ChangelogEntry> changelog;
    bool permissionGranted = true;

    FakeEventTap* eventTap = nullptr;
    FakeRemapper* remapper = nullptr;
    FakeActivator* activator = nullptr;
    FakePermissions* permissions = nullptr;
    FakeLoginItem* loginItem = nullptr;
    std::unique_ptr<AppModel> model;
};
