#pragma once

#include "EngineSnapshot.h"
#include "GridKey.h"
#include "Locations.h"
#include "MainTab.h"
#include "PlatformAdapters.h"
#include "SetupIssue.h"

#include "Logic/KeyboardGrid.h"
#include "Model/AppInfo.h"
#include "Model/BoundKey.h"
#include "Model/ChangelogEntry.h"
#include "Model/HyperKeyAction.h"
#include "Model/KeyBinding.h"
#include "Model/KeyBindingConflict.h"
#include "Model/Profile.h"
#include "Model/SuggestedBinding.h"
#include "Ports/JumpCountsStorePort.h"
#include "Ports/KeyBindingStorePort.h"
#include "Ports/ProfileStorePort.h"
#include "Ports/UserDefaults.h"
#include "SyncMode.h"
#include "SyncSettings.h"
#include "SyncStart.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The one model of the application: owns the ports and the stores, runs the hyper key engine, holds what the
// interface shows and carries out every command. Lives on the main thread; only the functions it hands to the
// engine run elsewhere, and they read nothing but the published snapshot.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<KeyBinding> bindings READ bindings NOTIFY bindingsChanged)
    Q_PROPERTY(
        QList<KeyBindingConflict> bindingConflicts READ bindingConflicts NOTIFY bindingConflictsChanged)
    Q_PROPERTY(std::optional<BoundKey> menuKey READ menuKey NOTIFY menuKeyChanged)
    Q_PROPERTY(std::optional<BoundKey> layoutKey READ layoutKey NOTIFY layoutKeyChanged)
    Q_PROPERTY(
        QList<AppInfo> installedApps READ installedApps WRITE setInstalledApps NOTIFY installedAppsChanged)
    Q_PROPERTY(PermissionStatus permissionStatus READ permissionStatus NOTIFY permissionStatusChanged)
    Q_PROPERTY(
        bool capsLockRemappedBySystem READ capsLockRemappedBySystem NOTIFY capsLockRemappedBySystemChanged)
    Q_PROPERTY(
        bool isNextWindowShortcutOff READ isNextWindowShortcutOff NOTIFY isNextWindowShortcutOffChanged)
    Q_PROPERTY(
        bool raycastHyperKeyOnCapsLock READ raycastHyperKeyOnCapsLock NOTIFY raycastHyperKeyOnCapsLockChanged)
    Q_PROPERTY(bool isHyperKeyHeld READ isHyperKeyHeld NOTIFY isHyperKeyHeldChanged)
    Q_PROPERTY(bool isSecureInputBlocked READ isSecureInputBlocked NOTIFY isSecureInputBlockedChanged)
    Q_PROPERTY(bool isTrayAvailable READ isTrayAvailable WRITE setTrayAvailable NOTIFY isTrayAvailableChanged)
    Q_PROPERTY(bool isWhatsNewHighlighted READ isWhatsNewHighlighted WRITE setWhatsNewHighlighted NOTIFY
                   isWhatsNewHighlightedChanged)
    Q_PROPERTY(bool isHyperKeyEnabled READ isHyperKeyEnabled WRITE setHyperKeyEnabled NOTIFY
                   isHyperKeyEnabledChanged)
    Q_PROPERTY(bool cyclesAcrossDesktops READ cyclesAcrossDesktops WRITE setCyclesAcrossDesktops NOTIFY
                   cyclesAcrossDesktopsChanged)
    Q_PROPERTY(bool sendsEscapeWhenTapped READ sendsEscapeWhenTapped WRITE setSendsEscapeWhenTapped NOTIFY
                   sendsEscapeWhenTappedChanged)
    Q_PROPERTY(bool togglesCapsLockOnDoubleTap READ togglesCapsLockOnDoubleTap WRITE
                   setTogglesCapsLockOnDoubleTap NOTIFY togglesCapsLockOnDoubleTapChanged)
    Q_PROPERTY(bool showsNumberRow READ showsNumberRow WRITE setShowsNumberRow NOTIFY showsNumberRowChanged)
    Q_PROPERTY(bool showsSymbolRow READ showsSymbolRow WRITE setShowsSymbolRow NOTIFY showsSymbolRowChanged)
    Q_PROPERTY(std::optional<QString> loginItemError READ loginItemError WRITE setLoginItemError NOTIFY
                   loginItemErrorChanged)
    Q_PROPERTY(MainTab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool isWindowCyclingSettingRequested READ isWindowCyclingSettingRequested WRITE
                   setWindowCyclingSettingRequested NOTIFY isWindowCyclingSettingRequestedChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding NOTIFY hasCompletedOnboardingChanged)
    Q_PROPERTY(SyncMode syncMode READ syncMode NOTIFY syncModeChanged)
    Q_PROPERTY(std::optional<QString> syncFolder READ syncFolder NOTIFY syncFolderChanged)
    Q_PROPERTY(bool isSyncAvailable READ isSyncAvailable NOTIFY isSyncAvailableChanged)
    Q_PROPERTY(
        std::optional<QStringList> pendingCloudFiles READ pendingCloudFiles NOTIFY pendingCloudFilesChanged)
    Q_PROPERTY(bool isSyncSwitching READ isSyncSwitching NOTIFY isSyncSwitchingChanged)
    Q_PROPERTY(std::optional<QString> syncFailure READ syncFailure NOTIFY syncFailureChanged)
    Q_PROPERTY(
        std::optional<QString> failedWriteFolder READ failedWriteFolder NOTIFY failedWriteFolderChanged)
    Q_PROPERTY(std::optional<Jump> lastJump READ lastJump NOTIFY lastJumpChanged)
    Q_PROPERTY(Profile activeProfile READ activeProfile NOTIFY activeProfileChanged)
    Q_PROPERTY(QList<Profile> profiles READ profiles NOTIFY profilesChanged)
    Q_PROPERTY(Locations locations READ locations NOTIFY locationsChanged)
    Q_PROPERTY(JumpCounts jumpCounts READ jumpCounts NOTIFY jumpCountsChanged)
    Q_PROPERTY(bool hasPermissionPoll READ hasPermissionPoll NOTIFY permissionPollTaskChanged)
    Q_PROPERTY(bool hasSecureInputPoll READ hasSecureInputPoll NOTIFY secureInputPollTaskChanged)

public:
    // One successful jump; the number grows with every jump of this run, so each jump is a new value.
    struct Jump {
        QString bundleIdentifier;
        qint64 number = 0;

        friend bool operator==(const Jump&, const Jump&) = default;
    };

    using KeyBindingStoreFactory = std::function<std::unique_ptr<KeyBindingStorePort>(const QString& folder)>;
    // Asks the user for a folder; nothing when the user cancels.
    using FolderChooser = std::function<std::optional<QString>()>;

    // The eight preferences that belong to a profile, in this order.
    static const QStringList profileScopedDefaultsKeys;

    // defaultProfileName names the profile a first run creates, in the interface's language.
    AppModel(std::unique_ptr<KeyBindingStorePort> store, KeyBindingStoreFactory makeKeyBindingStore,
             std::unique_ptr<JumpCountsStorePort> jumpCountsStore,
             std::unique_ptr<ProfileStorePort> profileStore, Locations locations, SyncSettings syncSettings,
             PlatformAdapters adapters, QList<ChangelogEntry> changelog, const QString& defaultProfileName,
             std::shared_ptr<UserDefaults> defaults, QObject* parent = nullptr);
    ~AppModel() override;

    // Observed state.
    QList<KeyBinding> bindings() const { return m_bindings; }
    // Keys whose binding the folder holds in more than one version; the key's own file is in effect.
    QList<KeyBindingConflict> bindingConflicts() const { return m_bindingConflicts; }
    std::optional<BoundKey> menuKey() const { return m_menuKey; }
    std::optional<BoundKey> layoutKey() const { return m_layoutKey; }
    QList<AppInfo> installedApps() const { return m_installedApps; }
    PermissionStatus permissionStatus() const { return m_permissionStatus; }
    bool capsLockRemappedBySystem() const { return m_capsLockRemappedBySystem; }
    bool isNextWindowShortcutOff() const { return m_isNextWindowShortcutOff; }
    bool raycastHyperKeyOnCapsLock() const { return m_raycastHyperKeyOnCapsLock; }
    bool isHyperKeyHeld() const { return m_isHyperKeyHeld; }
    bool isSecureInputBlocked() const { return m_isSecureInputBlocked; }
    // Whether the tray item could be shown; the application shell sets it.
    bool isTrayAvailable() const { return m_isTrayAvailable; }
    bool isWhatsNewHighlighted() const { return m_isWhatsNewHighlighted; }
    bool isHyperKeyEnabled() const { return m_isHyperKeyEnabled; }
    bool cyclesAcrossDesktops() const { return m_cyclesAcrossDesktops; }
    bool sendsEscapeWhenTapped() const { return m_sendsEscapeWhenTapped; }
    bool togglesCapsLockOnDoubleTap() const { return m_togglesCapsLockOnDoubleTap; }
    bool showsNumberRow() const { return m_showsNumberRow; }
    bool showsSymbolRow() const { return m_showsSymbolRow; }
    std::optional<QString> loginItemError() const { return m_loginItemError; }
    MainTab tab() const { return m_tab; }
    bool isWindowCyclingSettingRequested() const { return m_isWindowCyclingSettingRequested; }
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    SyncMode syncMode() const { return m_syncMode; }
    std::optional<QString> syncFolder() const { return m_syncFolder; }
    bool isSyncAvailable() const { return m_isSyncAvailable; }
    std::optional<QStringList> pendingCloudFiles() const { return m_pendingCloudFiles; }
    // From the start of a switch's copying until the model reads from the new folder; no other switch starts
    // and no binding is edited meanwhile.
    bool isSyncSwitching() const { return m_isSyncSwitching; }
    // Why the last switch failed, until the next one starts; the settings and folders are then as before.
    std::optional<QString> syncFailure() const { return m_syncFailure; }
    // The folder or file where the last write of a store failed, until a write there succeeds again.
    std::optional<QString> failedWriteFolder() const { return m_failedWriteFolder; }
    std::optional<Jump> lastJump() const { return m_lastJump; }
    Profile activeProfile() const { return m_activeProfile; }
    QList<Profile> profiles() const { return m_profiles; }
    Locations locations() const { return m_locations; }
    KeyBindingStorePort* store() const { return m_store.get(); }
    JumpCounts jumpCounts() const { return m_jumpCounts; }
    bool hasPermissionPoll() const { return m_permissionPollTask != nullptr; }
    bool hasSecureInputPoll() const { return m_secureInputPollTask != nullptr; }

    // Plain state.
    const QList<ChangelogEntry>& changelog() const { return m_changelog; }
    // The table the engine consults; no observation cost.
    BindingLookupTable bindingLookup() const { return m_snapshot->bindingLookup.current(); }
    InstalledAppsPort& installedAppsPort() const { return *m_installedAppsPort; }
    // Captions of keys in the user's keyboard layout.
    const KeyLabel& keyLabel() const { return *m_keyLabel; }
    const PlatformFacts& platformFacts() const { return m_platformFacts; }
    // The rows of the keyboard picture, with a centred last row for keys outside the grid that hold a
    // binding or, when asked, are the menu or layout key.
    QList<KeyboardGrid::Row> keyboardRows(bool includingReserved) const;
    GridKey gridKey(PhysicalKeyCode keyCode) const;
    // The application's icon, looked up once per run; a null icon when there is none.
    QIcon appIcon(const QString& bundleIdentifier) const;
    // The key a window's key press was, by its position (the key recorder).
    std::optional<PhysicalKeyCode> keyCode(const KeyPress& press) const;
    PermissionsPort& permissions() const { return *m_permissions; }

    // What the menu and layout keys do; installed by the application delegate.
    void setShowMenu(std::function<void()> action);
    void setToggleLayout(std::function<void()> action);
    // The dialog that picks a custom synchronised folder; installed by the interface.
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    void setInstalledApps(const QList<AppInfo>& apps);
    void setWhatsNewHighlighted(bool highlighted);
    void setLoginItemError(const std::optional<QString>& error);
    void setTab(MainTab tab);
    void setWindowCyclingSettingRequested(bool requested);
    void setTrayAvailable(bool available);

    // Derived on every read, in the order the setup banner lists them.
    QList<SetupIssue> setupIssues() const;

    // Preferences of the active profile.
    void setSendsEscapeWhenTapped(bool value);
    void setTogglesCapsLockOnDoubleTap(bool value);
    void setShowsNumberRow(bool value);
    void setShowsSymbolRow(bool value);
    void setCyclesAcrossDesktops(bool value);
    void setHyperKeyEnabled(bool value);

    void refreshSetupStatus();
    void refreshCapsLockConflict();
    // Reads the permission again; observers hear of it only when it changed.
    void refreshPermissionStatus();
    // The user's fix for a missing permission: the system's prompt, its settings page, then the poll that
    // starts the engine once it is granted.
    void requestAccessibility();
    // The fix of windowSwitchingOff: switches on what raises windows.
    void switchOnWindowRaising();

    // Read from the system each time: no preference mirrors it.
    bool isLaunchAtLoginEnabled() const;
    // Turns starting at login on or off; a failure's description stays in loginItemError until a change
    // succeeds.
    void setLaunchAtLogin(bool enabled);

    // Reads from this machine's copy while the synchronised folder is gone (an unplugged drive), and from
    // the synchronised folder again once it is back. True when it re-pointed the binding store.
    bool followSyncFolder();

    // Launch: removes a remap left by an earlier run, arms the folder watch, starts the engine and the polls.
    void start();
    void schedulePermissionPollIfNeeded();
    void startSecureInputWatch();
    // Stops the secure-input poll; the application delegate calls it at termination.
    void stopSecureInputWatch();

    // The engine.
    void startEngineIfPossible();
    void stopEngine();
    void rebuildLookup();
    void perform(const HyperKeyAction& action);
    void activate(const QString& bundleIdentifier, bool countsJump);

    // Binding commands.
    void setBinding(const BoundKey& key, const AppInfo& app);
    void moveBinding(PhysicalKeyCode fromKeyCode, const BoundKey& target);
    void removeBinding(const QUuid& id);
    void setMenuKey(const std::optional<BoundKey>& key);
    void setLayoutKey(const std::optional<BoundKey>& key);
    void completeOnboarding(const QList<SuggestedBinding>& suggestions);
    // Shows the onboarding again, as --onboarding does at start.
    void restartOnboarding();
    void importBindings(const QList<KeyBinding>& imported, bool replacingAll);
    // Puts the version in fileName in effect for a conflicting key; the other versions' files are moved
    // aside.
    void keepBindingVersion(PhysicalKeyCode keyCode, const QString& fileName);

    // Profile commands.
    void switchToProfile(const QUuid& id);
    void createProfile();
    void renameProfile(const QUuid& id, const QString& name);
    void deleteProfile(const QUuid& id);

    // Synchronisation commands.
    void setSync(SyncMode mode);
    void confirmSync(SyncStart start);
    void cancelSync();

    // Tests shorten the polls; production uses 2 s and 1 s.
    void setPollIntervals(std::chrono::milliseconds permission, std::chrono::milliseconds secureInput);
    // How often the model looks for its synchronised folder; production uses 2 s.
    void setSyncFolderCheckInterval(std::chrono::milliseconds interval);

signals:
    void bindingsChanged();
    void bindingConflictsChanged();
    void menuKeyChanged();
    void showMenuChanged();
    void layoutKeyChanged();
    void toggleLayoutChanged();
    void installedAppsChanged();
    void permissionStatusChanged();
    void capsLockRemappedBySystemChanged();
    void isNextWindowShortcutOffChanged();
    void raycastHyperKeyOnCapsLockChanged();
    void isHyperKeyHeldChanged();
    void isSecureInputBlockedChanged();
    void isTrayAvailableChanged();
    // The activator can raise windows now, or no longer, or for another reason not.
    void windowRaisingChanged();
    void isWhatsNewHighlightedChanged();
    void isHyperKeyEnabledChanged();
    void cyclesAcrossDesktopsChanged();
    void sendsEscapeWhenTappedChanged();
    void togglesCapsLockOnDoubleTapChanged();
    void showsNumberRowChanged();
    void showsSymbolRowChanged();
    void loginItemErrorChanged();
    void tabChanged();
    void isWindowCyclingSettingRequestedChanged();
    void hasCompletedOnboardingChanged();
    void syncModeChanged();
    void syncFolderChanged();
    void isSyncAvailableChanged();
    void pendingCloudFilesChanged();
    void isSyncSwitchingChanged();
    void syncFailureChanged();
    void failedWriteFolderChanged();
    void lastJumpChanged();
    void activeProfileChanged();
    void profilesChanged();
    void locationsChanged();
    void storeChanged();
    void jumpCountsChanged();
    void permissionPollTaskChanged();
    void secureInputPollTaskChanged();

private:
    struct PendingSync {
        SyncMode mode;
        std::optional<QString> folder;
    };

    // Notifies only on a real change.
    template <typename T> void assign(T& member, const T& value, void (AppModel::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    QString scopedKey(const QString& key) const;
    static QString scopedKey(const QString& key, const QUuid& profileID);
    std::optional<BoundKey> loadKey(const QString& key, const BoundKey& defaultKey) const;
    void saveKey(const std::optional<BoundKey>& key, const QString& defaultsKey);
    void setPreference(bool& member, bool value, void (AppModel::*changed)(), const QString& key);
    void loadProfilePreferences();
    static QList<KeyBinding> applyingJumpCounts(const JumpCounts& counts, QList<KeyBinding> bindings);
    void setBindings(const QList<KeyBinding>& bindings);
    void setHyperKeyHeld(bool held);
    void setPermissionStatus(PermissionStatus status);
    void cancelPermissionPoll();
    void pollPermission();
    void pollSecureInput();
    void recordJump(const QString& bundleIdentifier, const ActivationOutcome& outcome, bool countsJump);
    void noteWrite(bool succeeded, const QString& folder);
    void noteBindingsWrite(KeyBindingStorePort::Outcome outcome);
    void commitBindings(const QList<KeyBinding>& updated);
    void reloadBindings();
    void saveJumpCounts();
    void saveProfiles(const ProfilesFile& file);

    void applyProfile(const Profile& profile, bool persistAsActive);
    void removeBindingsFolder(const QUuid& id);
    void armExternalChangeWatch();
    void reloadFromExternalChange();

    bool refusesSyncWhileSwitching() const;
    bool refusesEditWhileSwitching() const;
    void finishSync(SyncMode mode, const std::optional<QString>& folder, SyncStart start);
    void endSync(const SyncOutcome& outcome);
    void relocate(const Locations& locations);
    void swapBindingsStore(const QString& folder);
    void readSyncSettings();

    QList<KeyBinding> m_bindings;
    QList<KeyBindingConflict> m_bindingConflicts;
    std::optional<BoundKey> m_menuKey;
    std::function<void()> m_showMenu;
    std::optional<BoundKey> m_layoutKey;
    std::function<void()> m_toggleLayout;
    QList<AppInfo> m_installedApps;
    PermissionStatus m_permissionStatus;
    bool m_capsLockRemappedBySystem = false;
    bool m_isNextWindowShortcutOff = false;
    bool m_raycastHyperKeyOnCapsLock = false;
    bool m_isHyperKeyHeld = false;
    bool m_isSecureInputBlocked = false;
    bool m_isTrayAvailable = true;
    QList<ChangelogEntry> m_changelog;
    bool m_isWhatsNewHighlighted = false;
    bool m_isHyperKeyEnabled = true;
    bool m_cyclesAcrossDesktops = false;
    bool m_sendsEscapeWhenTapped = false;
    bool m_togglesCapsLockOnDoubleTap = true;
    bool m_showsNumberRow = false;
    bool m_showsSymbolRow = false;
    std::optional<QString> m_loginItemError;
    MainTab m_tab = MainTab::shortcuts;
    bool m_isWindowCyclingSettingRequested = false;
    bool m_hasCompletedOnboarding = false;
    SyncMode m_syncMode = SyncMode::off;
    std::optional<QString> m_syncFolder;
    bool m_isSyncAvailable = false;
    std::optional<QStringList> m_pendingCloudFiles;
    std::optional<PendingSync> m_pendingSync;
    bool m_isSyncSwitching = false;
    std::optional<QString> m_syncFailure;
    std::optional<QString> m_failedWriteFolder;
    std::optional<Jump> m_lastJump;
    Profile m_activeProfile;
    QList<Profile> m_profiles;
    std::unique_ptr<ProfileStorePort> m_profileStore;
    Locations m_locations;
    std::unique_ptr<KeyBindingStorePort> m_store;
    KeyBindingStoreFactory m_makeKeyBindingStore;
    std::unique_ptr<JumpCountsStorePort> m_jumpCountsStore;
    JumpCounts m_jumpCounts;
    SyncSettings m_syncSettings;
    std::shared_ptr<InstalledAppsPort> m_installedAppsPort;
    std::unique_ptr<AppActivatorPort> m_activator;
    std::unique_ptr<PermissionsPort> m_permissions;
    std::unique_ptr<LoginItemPort> m_loginItem;
    std::unique_ptr<CapsLockRemapperPort> m_remapper;
    std::shared_ptr<HyperKeyEventTapPort> m_eventTap;
    QTimer* m_permissionPollTask = nullptr;
    QTimer* m_secureInputPollTask = nullptr;
    QTimer* m_syncFolderCheck = nullptr;
    std::shared_ptr<SystemValues> m_systemValues;
    std::shared_ptr<KeyLabel> m_keyLabel;
    KeyPressTranslation m_keyPressTranslation;
    AppIconLookup m_appIconLookup;
    PlatformFacts m_platformFacts;
    mutable QHash<QString, QIcon> m_appIcons;
    std::shared_ptr<UserDefaults> m_defaults;
    std::shared_ptr<EngineSnapshot> m_snapshot = std::make_shared<EngineSnapshot>();
    FolderChooser m_chooseFolder;
    std::chrono::milliseconds m_permissionPollInterval{2000};
    std::chrono::milliseconds m_secureInputPollInterval{1000};
    std::chrono::milliseconds m_syncFolderCheckInterval{2000};
};
