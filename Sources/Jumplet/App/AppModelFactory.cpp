/*
 * Builds a ready AppModel from the platform adapters, the saved defaults and the environment. It
 * reads the bundled changelog, works out the local and synchronised locations, and moves any old
 * single-file bindings into the default profile's folder. Only then does it create the binding,
 * jump-count and profile stores. It hands all of them to the model, along with a maker for the
 * binding store of any other profile's folder.
 */
#include "AppModelFactory.h"

#include "Logic/ChangelogParser.h"
#include "Storage/BackgroundJumpCountsStore.h"
#include "Storage/KeyBindingFileStore.h"
#include "Storage/LegacyBindingsMigration.h"
#include "Storage/ProfileJSONStore.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace AppModelFactory {

std::unique_ptr<AppModel> make(PlatformAdapters adapters, std::shared_ptr<UserDefaults> defaults,
                               const QHash<QString, QString>& environment, const QString& folderName,
                               const QString& defaultProfileName)
{
    QList<ChangelogEntry> changelog;
    // If the resource cannot be opened, the changelog stays empty.
    QFile changelogFile(u":/CHANGELOG.md"_s);
    if (changelogFile.open(QIODevice::ReadOnly))
        changelog = ChangelogParser::parse(changelogFile.readAll());

    // SyncSettings is given the environment, the names of the two directory variables and the
    // cloud drive root. The locations are derived from it.
    SyncSettings syncSettings(defaults, folderName, Locations::portableFileNames(), u"JUMPLET_LOCAL_DIR"_s,
                              u"JUMPLET_PORTABLE_DIR"_s, environment, adapters.facts.cloudDriveRoot);
    const Locations locations = Locations::from(syncSettings.locations());
    const QDir local(locations.local);

    // Migration runs before any store is created, so the default profile's store opens on the
    // folder as migrated.
    LegacyBindingsMigration::migrateIfNeeded(local.filePath(u"key-bindings.json"_s),
                                             locations.bindingsFolder(Profile::defaultID()),
                                             local.filePath(u"jumps.json"_s));

    auto store = std::make_unique<KeyBindingFileStore>(locations.bindingsFolder(Profile::defaultID()));
    auto jumpCountsStore = std::make_unique<BackgroundJumpCountsStore>(local.filePath(u"jumps.json"_s));
    auto profileStore = std::make_unique<ProfileJSONStore>(local.filePath(u"profiles.json"_s));
    // The model uses this to make a store for another profile's bindings folder.
    auto makeKeyBindingStore = [](const QString& folder) -> std::unique_ptr<KeyBindingStorePort> {
        return std::make_unique<KeyBindingFileStore>(folder);
    };

    return std::make_unique<AppModel>(std::move(store), makeKeyBindingStore, std::move(jumpCountsStore),
                                      std::move(profileStore), locations, std::move(syncSettings),
                                      std::move(adapters), std::move(changelog), defaultProfileName,
                                      std::move(defaults));
}

} // namespace AppModelFactory
