// Switching AppModel between data folders.
#include "AppModel.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcAppModel)

bool AppModel::refusesSyncWhileSwitching() const
{
    if (!m_isSyncSwitching)
        return false;
    qCInfo(lcAppModel, "a synchronisation switch is still running, ignoring another");
    return true;
}

bool AppModel::refusesEditWhileSwitching() const
{
    if (!m_isSyncSwitching)
        return false;
    // The copy may already hold the folder as it was: an edit now would be missing once the model reads
    // from the new folder.
    qCInfo(lcAppModel, "the bindings are being copied for a synchronisation switch, ignoring an edit");
    return true;
}

void AppModel::setSync(SyncMode mode)
{
    // Choosing the current mode again does nothing, except for custom, which asks for a folder
    // each time so another folder can be picked.
    if (mode == m_syncMode && mode != SyncMode::custom)
        return;
    if (refusesSyncWhileSwitching())
        return;
    std::optional<QString> folder;
    if (mode == SyncMode::custom) {
        // With no chooser, or when the chooser returns nothing, the mode stays as it was.
        folder = m_chooseFolder ? m_chooseFolder() : std::nullopt;
        if (!folder)
            return;
    }
    if (mode == SyncMode::off) {
        // Turning synchronisation off never waits for a confirmation.
        finishSync(SyncMode::off, std::nullopt, SyncStart::adoptCloud);
        return;
    }
    // When the target already holds files, the switch waits. The pending mode and folder are kept,
    // and the file list is published until confirmSync or cancelSync ends the wait.
    const QStringList present = m_syncSettings.files(mode, folder);
    if (!present.isEmpty()) {
        m_pendingSync = PendingSync{mode, folder};
        assign(m_pendingCloudFiles, std::optional(present), &AppModel::pendingCloudFilesChanged);
        return;
    }
    finishSync(mode, folder, SyncStart::adoptCloud);
}

void AppModel::confirmSync(SyncStart start)
{
    if (refusesSyncWhileSwitching())
        return;
    // With no pending switch, confirming falls back to iCloud with no folder.
    const PendingSync pending = m_pendingSync.value_or(PendingSync{SyncMode::iCloud, std::nullopt});
    finishSync(pending.mode, pending.folder, start);
}

void AppModel::cancelSync()
{
    assign(m_pendingCloudFiles, std::optional<QStringList>(), &AppModel::pendingCloudFilesChanged);
    m_pendingSync.reset();
}

void AppModel::finishSync(SyncMode mode, const std::optional<QString>& folder, SyncStart start)
{
    // Clears any waiting confirmation and the last failure, then marks the switch as running. From
    // here until endSync, sync changes and edits are refused.
    cancelSync();
    assign(m_syncFailure, std::optional<QString>(), &AppModel::syncFailureChanged);
    assign(m_isSyncSwitching, true, &AppModel::isSyncSwitchingChanged);
    // The copying runs in the background; the old store keeps serving until the model re-points at the end.
    m_syncSettings.apply(mode, folder, start)
        .then(QCoreApplication::instance(), [model = QPointer(this)](const SyncOutcome& outcome) {
            if (model)
                model->endSync(outcome);
        });
}

void AppModel::endSync(const SyncOutcome& outcome)
{
    if (outcome.failure) {
        // The settings are back as they were and the old folder, left whole, stays in use.
        qCCritical(lcAppModel).noquote() << u"could not switch synchronisation: %1"_s.arg(*outcome.failure);
        assign(m_syncFailure, outcome.failure, &AppModel::syncFailureChanged);
        // Re-reading the restored settings puts the shown mode and folder back in line with them.
        readSyncSettings();
    } else {
        relocate(Locations::from(outcome.locations));
    }
    // Cleared only after relocate has swapped the store, so edits stay refused for the whole swap.
    assign(m_isSyncSwitching, false, &AppModel::isSyncSwitchingChanged);
}

void AppModel::relocate(const Locations& locations)
{
    assign(m_locations, locations, &AppModel::locationsChanged);
    // The locations are assigned first, so bindingsFolder builds the path from the new portable
    // folder. The lookup is rebuilt after the new store's bindings are reloaded.
    swapBindingsStore(m_locations.bindingsFolder(m_activeProfile.id));
    rebuildLookup();
    readSyncSettings();
}

void AppModel::swapBindingsStore(const QString& folder)
{
    // The old store's change callback is detached before the store is replaced, so a late change
    // in the old folder cannot reach the model.
    m_store->setOnExternalChange({});
    m_store = m_makeKeyBindingStore(folder);
    emit storeChanged();
    reloadBindings();
    armExternalChangeWatch();
}

bool AppModel::followSyncFolder()
{
    // Returns true only when it re-pointed the model. It does nothing while a switch runs.
    if (m_isSyncSwitching)
        return false;
    readSyncSettings();
    // The stored settings name the folders a fresh start would use: without the synchronised folder, this
    // machine's own.
    const Locations expected = Locations::from(m_syncSettings.locations());
    if (expected == m_locations)
        return false;
    // Equal folders mean the settings resolve to this machine's own folder, so the synchronised
    // one is treated as gone.
    if (expected.portable == expected.local) {
        qCCritical(lcAppModel).noquote()
            << u"the synchronised folder %1 is gone, reading the bindings kept on this machine"_s.arg(
                   m_locations.portable);
    } else {
        qCInfo(lcAppModel).noquote() << u"the synchronised folder %1 is back"_s.arg(expected.portable);
    }
    relocate(expected);
    return true;
}

void AppModel::readSyncSettings()
{
    assign(m_syncMode, m_syncSettings.mode(), &AppModel::syncModeChanged);
    assign(m_syncFolder, m_syncSettings.customFolder(), &AppModel::syncFolderChanged);
    assign(m_isSyncAvailable, m_syncSettings.isAvailable(), &AppModel::isSyncAvailableChanged);
}
