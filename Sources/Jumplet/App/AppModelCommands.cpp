// The binding and profile commands of AppModel.
#include "AppModel.h"

#include "AppCopy.h"

#include "Logic/CanonicalUuid.h"
#include "Model/KeyBindingList.h"
#include "Storage/BindingsFolder.h"
#include "Storage/FolderCopy.h"
#include "Storage/NoFollowFile.h"
#include "Storage/SetAsideName.h"
#include "Storage/ShortcutsFile.h"

#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcAppModel)

void AppModel::setBinding(const BoundKey& key, const AppInfo& app)
{
    if (refusesEditWhileSwitching())
        return;
    // Writing into a synchronised folder that has just gone would make it again where the drive was.
    followSyncFolder();
    const std::optional<KeyBinding> existing = KeyBindingList::binding(m_bindings, key.keyCode);
    if (existing && existing->bundleIdentifier == app.bundleIdentifier)
        return;
    // Whole seconds, as the binding file keeps them, so that saving again finds the file unchanged.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    const KeyBinding binding{QUuid::createUuid(), key, app.bundleIdentifier, app.name, now, 0};
    commitBindings(KeyBindingList::settingBinding(m_bindings, binding));
}

void AppModel::moveBinding(PhysicalKeyCode fromKeyCode, const BoundKey& target)
{
    if (refusesEditWhileSwitching())
        return;
    followSyncFolder();
    const QList<KeyBinding> moved = KeyBindingList::movingBinding(m_bindings, fromKeyCode, target);
    if (moved == m_bindings)
        return;
    commitBindings(moved);
}

void AppModel::removeBinding(const QUuid& id)
{
    if (refusesEditWhileSwitching())
        return;
    followSyncFolder();
    const auto removed = std::find_if(m_bindings.cbegin(), m_bindings.cend(),
                                      [&](const KeyBinding& binding) { return binding.id == id; });
    if (removed == m_bindings.cend())
        return;
    commitBindings(KeyBindingList::removingBinding(m_bindings, id));
    // A binding still on disk keeps its count.
    if (std::any_of(m_bindings.cbegin(), m_bindings.cend(),
                    [&](const KeyBinding& binding) { return binding.id == id; }))
        return;
    JumpCounts counts = m_jumpCounts;
    if (counts.remove(CanonicalUuid::format(id)) > 0) {
        assign(m_jumpCounts, counts, &AppModel::jumpCountsChanged);
        saveJumpCounts();
    }
}

void AppModel::setMenuKey(const std::optional<BoundKey>& key)
{
    assign(m_menuKey, key, &AppModel::menuKeyChanged);
    rebuildLookup();
    saveKey(key, scopedKey(u"menuKey"_s));
}

void AppModel::setLayoutKey(const std::optional<BoundKey>& key)
{
    assign(m_layoutKey, key, &AppModel::layoutKeyChanged);
    rebuildLookup();
    saveKey(key, scopedKey(u"layoutKey"_s));
}

void AppModel::completeOnboarding(const QList<SuggestedBinding>& suggestions)
{
    for (const SuggestedBinding& suggestion : suggestions)
        setBinding(suggestion.key, suggestion.app);
    assign(m_hasCompletedOnboarding, true, &AppModel::hasCompletedOnboardingChanged);
    m_defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
}

void AppModel::restartOnboarding()
{
    assign(m_hasCompletedOnboarding, false, &AppModel::hasCompletedOnboardingChanged);
}

void AppModel::importBindings(const QList<KeyBinding>& imported, bool replacingAll)
{
    if (refusesEditWhileSwitching())
        return;
    followSyncFolder();
    commitBindings(ShortcutsFile::importBindings(m_bindings, KeyLabel::recaptioned(imported), replacingAll));
}

void AppModel::keepBindingVersion(PhysicalKeyCode keyCode, const QString& fileName)
{
    if (refusesEditWhileSwitching() || followSyncFolder())
        return;
    for (const KeyBindingConflict& conflict : std::as_const(m_bindingConflicts)) {
        if (conflict.keyCode == keyCode) {
            const KeyBindingStorePort::Outcome outcome = m_store->keep(conflict, fileName);
            noteBindingsWrite(outcome);
            if (outcome == KeyBindingStorePort::Outcome::saved) {
                reloadBindings();
                rebuildLookup();
            }
            return;
        }
    }
}

// Writes the keys whose binding differs between the bindings shown and updated, and nothing else, so that a
// key changed or removed elsewhere since the last load is left as it is; updated is shown once it is on
// disk. A key changed elsewhere refuses the whole command, and the model shows the folder as it is now.
void AppModel::commitBindings(const QList<KeyBinding>& updated)
{
    QList<KeyBinding> written;
    for (const KeyBinding& binding : updated) {
        const std::optional<KeyBinding> before = KeyBindingList::binding(m_bindings, binding.key.keyCode);
        if (!before || before->toJson() != binding.toJson())
            written.append(binding);
    }
    using Outcome = KeyBindingStorePort::Outcome;
    Outcome outcome = written.isEmpty() ? Outcome::saved : m_store->save(written);
    // A key's old file goes only once its binding is safe on the new key.
    for (const KeyBinding& binding : std::as_const(m_bindings)) {
        if (outcome == Outcome::saved && !KeyBindingList::binding(updated, binding.key.keyCode))
            outcome = m_store->remove(binding.key.keyCode);
    }
    if (outcome == Outcome::saved) {
        setBindings(updated);
        rebuildLookup();
    }
    noteBindingsWrite(outcome);
}

void AppModel::switchToProfile(const QUuid& id)
{
    if (id == m_activeProfile.id)
        return;
    for (const Profile& profile : std::as_const(m_profiles)) {
        if (profile.id == id) {
            applyProfile(profile, true);
            return;
        }
    }
}

void AppModel::applyProfile(const Profile& profile, bool persistAsActive)
{
    const bool wasEnabled = m_isHyperKeyEnabled;
    assign(m_activeProfile, profile, &AppModel::activeProfileChanged);
    swapBindingsStore(m_locations.bindingsFolder(profile.id));
    loadProfilePreferences();
    rebuildLookup();
    if (m_isHyperKeyEnabled != wasEnabled) {
        if (m_isHyperKeyEnabled)
            startEngineIfPossible();
        else
            stopEngine();
    }
    if (persistAsActive)
        saveProfiles(ProfilesFile{m_profiles, profile.id});
}

void AppModel::createProfile()
{
    followSyncFolder();
    const Profile profile{QUuid::createUuid(), AppCopy::Profiles::copyName(m_activeProfile.name)};
    const QString bindings = m_locations.bindingsFolder(m_activeProfile.id);
    if (FolderCopy::exists(bindings)) {
        if (const auto failure = FolderCopy::replace(bindings, m_locations.bindingsFolder(profile.id))) {
            qCCritical(lcAppModel).noquote()
                << u"could not copy the bindings for a new profile: %1"_s.arg(*failure);
            noteWrite(false, m_locations.portable);
            return;
        }
    }
    for (const QString& key : profileScopedDefaultsKeys) {
        const QVariant value = m_defaults->value(scopedKey(key, m_activeProfile.id));
        if (value.isValid())
            m_defaults->setValue(scopedKey(key, profile.id), value);
    }
    QList<Profile> profiles = m_profiles;
    profiles.append(profile);
    assign(m_profiles, profiles, &AppModel::profilesChanged);
    applyProfile(profile, true);
}

void AppModel::renameProfile(const QUuid& id, const QString& name)
{
    QList<Profile> profiles = m_profiles;
    const auto renamed = std::find_if(profiles.begin(), profiles.end(),
                                      [&](const Profile& profile) { return profile.id == id; });
    if (renamed == profiles.end())
        return;
    renamed->name = name;
    assign(m_profiles, profiles, &AppModel::profilesChanged);
    if (m_activeProfile.id == id)
        assign(m_activeProfile, Profile{id, name}, &AppModel::activeProfileChanged);
    saveProfiles(ProfilesFile{m_profiles, m_activeProfile.id});
}

void AppModel::deleteProfile(const QUuid& id)
{
    const auto hasID = [&](const Profile& profile) { return profile.id == id; };
    // A list that repeats one id is still the last profile: deleting it would leave none and remove the
    // folder of the bindings in use.
    const auto other = std::find_if_not(m_profiles.cbegin(), m_profiles.cend(), hasID);
    if (other == m_profiles.cend() || std::none_of(m_profiles.cbegin(), m_profiles.cend(), hasID))
        return;
    if (m_activeProfile.id == id)
        applyProfile(*other, false);
    QList<Profile> profiles = m_profiles;
    profiles.removeIf(hasID);
    assign(m_profiles, profiles, &AppModel::profilesChanged);
    saveProfiles(ProfilesFile{m_profiles, m_activeProfile.id});
    removeBindingsFolder(id);
    for (const QString& key : profileScopedDefaultsKeys)
        m_defaults->remove(scopedKey(key, id));
}

void AppModel::removeBindingsFolder(const QUuid& id)
{
    const QString folder = m_locations.bindingsFolder(id);
    // Every computer that shares the synchronised folder reads its default bindings from there: they are set
    // aside rather than deleted, so another computer's bindings can still be brought back by hand.
    if (id == Profile::defaultID() && m_locations.isSynchronised()) {
        if (!FolderCopy::exists(folder))
            return;
        const QString aside = SetAsideName::forPath(folder, SetAsideName::Reason::deleted);
        if (const auto failure = NoFollowFile::rename(folder, aside))
            qCCritical(lcAppModel).noquote()
                << u"could not set the deleted bindings aside: %1"_s.arg(*failure);
        else
            qCInfo(lcAppModel).noquote() << u"set the deleted bindings aside as %1"_s.arg(aside);
        return;
    }
    if (const auto leftOver = BindingsFolder::remove(folder))
        qCInfo(lcAppModel).noquote() << u"deleting the profile's bindings: %1"_s.arg(*leftOver);
}

void AppModel::armExternalChangeWatch()
{
    const QPointer<AppModel> model(this);
    m_store->setOnExternalChange([model] {
        if (model)
            QMetaObject::invokeMethod(model.data(), &AppModel::reloadFromExternalChange,
                                      Qt::QueuedConnection);
    });
}

void AppModel::reloadFromExternalChange()
{
    // A folder that went away with its drive reads as empty: use this machine's copy instead.
    if (followSyncFolder())
        return;
    reloadBindings();
    rebuildLookup();
}
