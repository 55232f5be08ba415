/*
 * Builds the application model from its ports and stores and keeps its persisted state in step
 * with the interface. The constructor loads the profiles, picks the active one, chooses that
 * profile's binding store, adds the saved jump counts to the loaded bindings and reads the
 * profile's preferences from the user defaults. Preferences of the default profile use bare keys
 * in the defaults, while other profiles add their ID to each key. Every store write reports
 * through noteWrite, which keeps the single failedWriteFolder that setupIssues turns into a banner
 * entry. Setters go through assign, so observers hear only of real changes.
 */
#include "AppModel.h"

#include "Logic/CanonicalUuid.h"
#include "Model/KeyBindingList.h"

#include <QDir>
#include <QJsonDocument>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAppModel, "AppModel")

namespace {

// Used by loadKey when the profile has no readable stored key; a stored empty value means the user
// cleared the key, and that is kept as no key.
const BoundKey defaultMenuKey{36, u"Return"_s};
const BoundKey defaultLayoutKey{49, u"Space"_s};

} // namespace

// These are the names loadProfilePreferences reads through scopedKey, so they appear bare for the
// default profile and with a profile suffix for the others.
const QStringList AppModel::profileScopedDefaultsKeys = {u"menuKey"_s,
                                                         u"layoutKey"_s,
                                                         u"sendsEscapeWhenTapped"_s,
                                                         u"togglesCapsLockOnDoubleTap"_s,
                                                         u"showsNumberRow"_s,
                                                         u"showsSymbolRow"_s,
                                                         u"switchesWindowsViaScripting"_s,
                                                         u"hyperKeyEnabled"_s};

// A missing keyLabel adapter is replaced by a plain KeyLabel, so keyLabel() can always dereference
// it.
AppModel::AppModel(std::unique_ptr<KeyBindingStorePort> store, KeyBindingStoreFactory makeKeyBindingStore,
                   std::unique_ptr<JumpCountsStorePort> jumpCountsStore,
                   std::unique_ptr<ProfileStorePort> profileStore, Locations locations,
                   SyncSettings syncSettings, PlatformAdapters adapters, QList<ChangelogEntry> changelog,
                   const QString& defaultProfileName, std::shared_ptr<UserDefaults> defaults, QObject* parent)
    : QObject(parent), m_changelog(std::move(changelog)), m_profileStore(std::move(profileStore)),
      m_locations(std::move(locations)), m_makeKeyBindingStore(std::move(makeKeyBindingStore)),
      m_jumpCountsStore(std::move(jumpCountsStore)), m_syncSettings(std::move(syncSettings)),
      m_installedAppsPort(std::move(adapters.installedApps)), m_activator(std::move(adapters.activator)),
      m_permissions(std::move(adapters.permissions)), m_loginItem(std::move(adapters.loginItem)),
      m_remapper(std::move(adapters.remapper)), m_eventTap(std::move(adapters.eventTap)),
      m_systemValues(std::move(adapters.systemValues)),
      m_keyLabel(adapters.keyLabel ? std::move(adapters.keyLabel) : std::make_shared<KeyLabel>()),
      m_keyPressTranslation(std::move(adapters.keyPressTranslation)),
      m_appIconLookup(std::move(adapters.appIcon)), m_platformFacts(std::move(adapters.facts)),
      m_defaults(std::move(defaults))
{
    m_isNextWindowShortcutOff = m_systemValues->isNextWindowShortcutOff();
    // setupIssues asks the activator on every call, so this signal only tells observers to read
    // the issues again.
    m_activator->watchWindowRaising([this] { emit windowRaisingChanged(); });
    m_raycastHyperKeyOnCapsLock = m_systemValues->isLauncherHyperKeyOnCapsLock();

    // defaultProfileName is passed to the store as well, for the case where it has to name a
    // profile while loading.
    ProfilesFile file = m_profileStore->load(defaultProfileName);
    if (file.profiles.isEmpty()) {
        // Nothing to choose from: start over as a fresh installation would.
        file = ProfilesFile{{Profile{Profile::defaultID(), defaultProfileName}}, Profile::defaultID()};
        // A failed save here is recorded through noteWrite and shows up as an unsaved-changes
        // issue.
        saveProfiles(file);
    }
    m_profiles = file.profiles;
    // This is the fallback when activeID matches no profile, for example after the active profile
    // was removed elsewhere.
    m_activeProfile = m_profiles.first();
    for (const Profile& profile : std::as_const(m_profiles)) {
        if (profile.id == file.activeID) {
            m_activeProfile = profile;
            break;
        }
    }

    // The passed store serves only the default profile; for any other profile a store is made for
    // its own bindings folder, and the unused store is destroyed when the constructor returns.
    m_store = m_activeProfile.id == Profile::defaultID()
                  ? std::move(store)
                  : m_makeKeyBindingStore(m_locations.bindingsFolder(m_activeProfile.id));

    m_jumpCounts = m_jumpCountsStore->load();
    // Jump-count writes can finish later, so their outcome is reported through this callback
    // against the jumps.json path in the local folder.
    m_jumpCountsStore->setOnWritten(
        [this](bool succeeded) { noteWrite(succeeded, QDir(m_locations.local).filePath(u"jumps.json"_s)); });
    // The counts are loaded first so that each binding gets its number here; bindings with no
    // count get 0.
    m_bindings = applyingJumpCounts(m_jumpCounts, KeyLabel::recaptioned(m_store->load()));
    m_bindingConflicts = m_store->conflicts();
    // This must follow the choice of m_activeProfile, because scopedKey reads its ID.
    loadProfilePreferences();
    rebuildLookup();
    readSyncSettings();
    m_permissionStatus = m_permissions->currentStatus();
    m_capsLockRemappedBySystem = m_remapper->isCapsLockRemappedBySystem();

    const QStringList arguments = m_systemValues->commandLineArguments();
    // --onboarding forces the onboarding; otherwise it counts as done when the flag was stored or
    // when any binding already exists.
    if (arguments.contains(u"--onboarding"_s))
        m_hasCompletedOnboarding = false;
    else
        m_hasCompletedOnboarding = m_defaults->boolean(u"hasCompletedOnboarding"_s) || !m_bindings.isEmpty();

    if (!m_changelog.isEmpty()) {
        // The first changelog entry is taken as the latest version.
        const QString latest = m_changelog.first().version;
        const std::optional<QString> seen = m_defaults->string(u"whatsNewSeenVersion"_s);
        // The latest version is stored at once, so the highlight appears on only one launch after
        // an update.
        m_defaults->setString(u"whatsNewSeenVersion"_s, latest);
        // Highlighted only when a different version was seen before. A first run, with nothing
        // stored, and a run on the same version highlight only with --whats-new.
        m_isWhatsNewHighlighted = seen && *seen != latest ? true : arguments.contains(u"--whats-new"_s);
    }
}

AppModel::~AppModel()
{
    // The snapshot is shared with the functions handed to the engine, so this flag lets any holder
    // that outlives the model see that the model is gone.
    m_snapshot->isModelAlive = false;
}

void AppModel::setShowMenu(std::function<void()> action)
{
    m_showMenu = std::move(action);
    // Emits even when the same action is installed again, unlike the assign-based setters.
    emit showMenuChanged();
}

void AppModel::setToggleLayout(std::function<void()> action)
{
    m_toggleLayout = std::move(action);
    emit toggleLayoutChanged();
}

void AppModel::setInstalledApps(const QList<AppInfo>& apps)
{
    assign(m_installedApps, apps, &AppModel::installedAppsChanged);
}

void AppModel::setWhatsNewHighlighted(bool highlighted)
{
    assign(m_isWhatsNewHighlighted, highlighted, &AppModel::isWhatsNewHighlightedChanged);
}

void AppModel::setLoginItemError(const std::optional<QString>& error)
{
    assign(m_loginItemError, error, &AppModel::loginItemErrorChanged);
}

bool AppModel::isLaunchAtLoginEnabled() const
{
    return m_loginItem->isEnabled();
}

void AppModel::setLaunchAtLogin(bool enabled)
{
    // set returns a description on failure and nothing on success, so a successful change clears
    // an earlier error.
    setLoginItemError(m_loginItem->set(enabled));
}

void AppModel::setTab(MainTab tab)
{
    assign(m_tab, tab, &AppModel::tabChanged);
}

void AppModel::setWindowCyclingSettingRequested(bool requested)
{
    assign(m_isWindowCyclingSettingRequested, requested, &AppModel::isWindowCyclingSettingRequestedChanged);
}

void AppModel::setTrayAvailable(bool available)
{
    assign(m_isTrayAvailable, available, &AppModel::isTrayAvailableChanged);
}

void AppModel::setBindings(const QList<KeyBinding>& bindings)
{
    assign(m_bindings, bindings, &AppModel::bindingsChanged);
}

void AppModel::setHyperKeyHeld(bool held)
{
    assign(m_isHyperKeyHeld, held, &AppModel::isHyperKeyHeldChanged);
}

void AppModel::setPermissionStatus(PermissionStatus status)
{
    assign(m_permissionStatus, status, &AppModel::permissionStatusChanged);
}

void AppModel::setSyncFolderCheckInterval(std::chrono::milliseconds interval)
{
    // The interval is kept for a timer created later and also applied to the running timer if
    // there is one.
    m_syncFolderCheckInterval = interval;
    if (m_syncFolderCheck != nullptr)
        m_syncFolderCheck->setInterval(interval);
}

void AppModel::noteWrite(bool succeeded, const QString& folder)
{
    // A success clears the failure only when it is in the failing folder. For example, after a
    // failure in A, a success in B leaves A shown and a success in A clears it. A new failure
    // replaces the folder shown.
    if (succeeded && m_failedWriteFolder != folder)
        return;
    assign(m_failedWriteFolder, succeeded ? std::nullopt : std::optional(folder),
           &AppModel::failedWriteFolderChanged);
}

void AppModel::noteBindingsWrite(KeyBindingStorePort::Outcome outcome)
{
    // A change made elsewhere says nothing about whether the folder takes writes.
    if (outcome != KeyBindingStorePort::Outcome::changedElsewhere)
        noteWrite(outcome == KeyBindingStorePort::Outcome::saved,
                  m_locations.bindingsFolder(m_activeProfile.id));
    // Any other outcome than saved means the store may hold something different from m_bindings,
    // so the model reloads it.
    if (outcome == KeyBindingStorePort::Outcome::saved)
        return;
    // The model shows what the folder holds, not a change that is not there: making it again writes it.
    reloadBindings();
    rebuildLookup();
}

void AppModel::reloadBindings()
{
    // Counts come from m_jumpCounts, so a reload keeps the numbers of this run.
    setBindings(applyingJumpCounts(m_jumpCounts, KeyLabel::recaptioned(m_store->load())));
    assign(m_bindingConflicts, m_store->conflicts(), &AppModel::bindingConflictsChanged);
}

void AppModel::saveJumpCounts()
{
    // Counts of every profile share one file: a count stays while any profile's folder holds its binding.
    QSet<QString> idsInUse;
    // Only the active profile's bindings are collected here; the folders of every profile are
    // passed along with them.
    for (const KeyBinding& binding : std::as_const(m_bindings))
        idsInUse.insert(CanonicalUuid::format(binding.id));
    QStringList bindingsFolders;
    for (const Profile& profile : std::as_const(m_profiles))
        bindingsFolders.append(m_locations.bindingsFolder(profile.id));
    m_jumpCountsStore->save(m_jumpCounts, idsInUse, bindingsFolders);
}

void AppModel::saveProfiles(const ProfilesFile& file)
{
    // The store's result decides whether profiles.json is marked as failed or cleared.
    noteWrite(m_profileStore->save(file), QDir(m_locations.local).filePath(u"profiles.json"_s));
}

void AppModel::setPollIntervals(std::chrono::milliseconds permission, std::chrono::milliseconds secureInput)
{
    m_permissionPollInterval = permission;
    m_secureInputPollInterval = secureInput;
    if (m_permissionPollTask != nullptr)
        m_permissionPollTask->setInterval(permission);
    if (m_secureInputPollTask != nullptr)
        m_secureInputPollTask->setInterval(secureInput);
}

QList<SetupIssue> AppModel::setupIssues() const
{
    QList<SetupIssue> issues;
    // With the hyper key off, the accessibility, Caps Lock and next-window issues are not listed.
    if (!m_isHyperKeyEnabled) {
        issues.append(SetupIssue::hyperKeyOff());
    } else {
        if (!m_permissionStatus.accessibilityGranted)
            issues.append(SetupIssue::accessibilityMissing());
        if (m_capsLockRemappedBySystem)
            issues.append(SetupIssue::capsLockRemappedBySystem());
        if (m_isNextWindowShortcutOff)
            issues.append(SetupIssue::nextWindowShortcutOff());
    }
    if (m_menuKey) {
        // The menu key counts as shadowed when a binding sits on the same key code.
        if (const auto shadowing = KeyBindingList::binding(m_bindings, m_menuKey->keyCode))
            issues.append(SetupIssue::menuKeyShadowed(shadowing->appName));
    }
    if (m_isSecureInputBlocked)
        issues.append(SetupIssue::secureInputBlocked());
    if (!m_isTrayAvailable)
        issues.append(SetupIssue::trayUnavailable());
    switch (m_activator->windowRaising()) {
    case AppActivatorPort::WindowRaising::available:
        break;
    case AppActivatorPort::WindowRaising::unsupported:
        issues.append(SetupIssue::windowsNotRaised());
        break;
    case AppActivatorPort::WindowRaising::needsNewLogin:
        issues.append(SetupIssue::windowSwitchingAfterLogin());
        break;
    case AppActivatorPort::WindowRaising::switchedOff:
        issues.append(SetupIssue::windowSwitchingOff());
        break;
    }
    if (m_failedWriteFolder)
        issues.append(SetupIssue::changesNotSaved(*m_failedWriteFolder));
    for (const KeyBindingConflict& conflict : m_bindingConflicts)
        issues.append(SetupIssue::bindingConflict(conflict.keyCode, gridKey(conflict.keyCode).label));
    // A missing custom folder reports the chosen folder and any other mode reports the cloud drive
    // root, or an empty path when that is unknown.
    if (m_syncMode != SyncMode::off && !m_isSyncAvailable) {
        issues.append(SetupIssue::syncFolderMissing(
            m_syncMode == SyncMode::custom ? m_syncFolder.value_or(QString())
                                           : m_platformFacts.cloudDriveRoot.value_or(QString())));
    }
    return issues;
}

QString AppModel::scopedKey(const QString& key) const
{
    return scopedKey(key, m_activeProfile.id);
}

QString AppModel::scopedKey(const QString& key, const QUuid& profileID)
{
    // Example: "menuKey" stays as it is for the default profile and becomes "menuKey." plus the
    // canonical UUID for any other profile.
    if (profileID == Profile::defaultID())
        return key;
    return key % u'.' % CanonicalUuid::format(profileID);
}

std::optional<BoundKey> AppModel::loadKey(const QString& key, const BoundKey& defaultKey) const
{
    // A missing entry, unreadable data, data that is not a JSON object and an unparsable key all
    // give the default; only an empty value gives no key.
    if (!m_defaults->contains(key))
        return defaultKey;
    const std::optional<QByteArray> data = m_defaults->data(key);
    if (!data)
        return defaultKey;
    if (data->isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isObject())
        return defaultKey;
    // Only this path recaptions, so a key read from storage gets its label in the current keyboard
    // layout.
    return KeyLabel::recaptioned(BoundKey::fromJson(document.object()).value_or(defaultKey));
}

void AppModel::saveKey(const std::optional<BoundKey>& key, const QString& defaultsKey)
{
    // An empty value, not a removal, so that a cleared key stays cleared instead of returning to its default.
    m_defaults->setData(defaultsKey,
                        key ? QJsonDocument(key->toJson()).toJson(QJsonDocument::Compact) : QByteArray());
}

void AppModel::loadProfilePreferences()
{
    assign(m_menuKey, loadKey(scopedKey(u"menuKey"_s), defaultMenuKey), &AppModel::menuKeyChanged);
    assign(m_layoutKey, loadKey(scopedKey(u"layoutKey"_s), defaultLayoutKey), &AppModel::layoutKeyChanged);
    assign(m_sendsEscapeWhenTapped, m_defaults->boolean(scopedKey(u"sendsEscapeWhenTapped"_s)),
           &AppModel::sendsEscapeWhenTappedChanged);
    const QVariant toggles = m_defaults->value(scopedKey(u"togglesCapsLockOnDoubleTap"_s));
    // This defaults to true unless a bool is stored, so a value of another type also counts as on.
    assign(m_togglesCapsLockOnDoubleTap,
           toggles.metaType() == QMetaType::fromType<bool>() ? toggles.toBool() : true,
           &AppModel::togglesCapsLockOnDoubleTapChanged);
    assign(m_showsNumberRow, m_defaults->boolean(scopedKey(u"showsNumberRow"_s)),
           &AppModel::showsNumberRowChanged);
    assign(m_showsSymbolRow, m_defaults->boolean(scopedKey(u"showsSymbolRow"_s)),
           &AppModel::showsSymbolRowChanged);
    assign(m_cyclesAcrossDesktops, m_defaults->boolean(scopedKey(u"switchesWindowsViaScripting"_s)),
           &AppModel::cyclesAcrossDesktopsChanged);
    const QVariant enabled = m_defaults->value(scopedKey(u"hyperKeyEnabled"_s));
    // This defaults to true only when nothing is stored; any stored value is converted with
    // toBool.
    assign(m_isHyperKeyEnabled, enabled.isValid() ? enabled.toBool() : true,
           &AppModel::isHyperKeyEnabledChanged);

    // The engine reads these two values from the snapshot, so they must be copied again whenever
    // the profile's preferences are loaded.
    m_snapshot->sendsEscapeWhenTapped = m_sendsEscapeWhenTapped;
    m_snapshot->togglesCapsLockOnDoubleTap = m_togglesCapsLockOnDoubleTap;
}

void AppModel::setPreference(bool& member, bool value, void (AppModel::*changed)(), const QString& key)
{
    assign(member, value, changed);
    // This writes to the defaults even when the value is unchanged; assign only suppresses the
    // signal.
    m_defaults->setBoolean(scopedKey(key), value);
}

void AppModel::setSendsEscapeWhenTapped(bool value)
{
    setPreference(m_sendsEscapeWhenTapped, value, &AppModel::sendsEscapeWhenTappedChanged,
                  u"sendsEscapeWhenTapped"_s);
    m_snapshot->sendsEscapeWhenTapped = value;
}

void AppModel::setTogglesCapsLockOnDoubleTap(bool value)
{
    setPreference(m_togglesCapsLockOnDoubleTap, value, &AppModel::togglesCapsLockOnDoubleTapChanged,
                  u"togglesCapsLockOnDoubleTap"_s);
    m_snapshot->togglesCapsLockOnDoubleTap = value;
}

void AppModel::setShowsNumberRow(bool value)
{
    setPreference(m_showsNumberRow, value, &AppModel::showsNumberRowChanged, u"showsNumberRow"_s);
}

void AppModel::setShowsSymbolRow(bool value)
{
    setPreference(m_showsSymbolRow, value, &AppModel::showsSymbolRowChanged, u"showsSymbolRow"_s);
}

void AppModel::setCyclesAcrossDesktops(bool value)
{
    setPreference(m_cyclesAcrossDesktops, value, &AppModel::cyclesAcrossDesktopsChanged,
                  u"switchesWindowsViaScripting"_s);
}

void AppModel::setHyperKeyEnabled(bool value)
{
    // The early return keeps a repeated value from starting or stopping the engine a second time.
    if (value == m_isHyperKeyEnabled)
        return;
    setPreference(m_isHyperKeyEnabled, value, &AppModel::isHyperKeyEnabledChanged, u"hyperKeyEnabled"_s);
    if (value)
        startEngineIfPossible();
    else
        stopEngine();
}

QList<KeyBinding> AppModel::applyingJumpCounts(const JumpCounts& counts, QList<KeyBinding> bindings)
{
    // bindings is a copy taken by value, so the caller's list is left unchanged.
    for (KeyBinding& binding : bindings)
        binding.jumps = counts.value(CanonicalUuid::format(binding.id), 0);
    return bindings;
}
