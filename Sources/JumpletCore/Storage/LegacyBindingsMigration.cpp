/*
 * Reads the legacy array of bindings with their jump counts and writes each binding as its own
 * "<key code>.json" in the bindings folder, unless a real file is already there. It merges the
 * counts into the jump-count file without overwriting counts already in it, then renames the
 * legacy file so later start-ups find nothing to do. A legacy file that cannot be read or decoded
 * stops everything before any file is touched. A single binding or the count file failing is
 * logged or ignored, and the rename still happens.
 */
#include "LegacyBindingsMigration.h"

#include "JSONFile.h"
#include "JumpCountsJSONStore.h"
#include "Logic/CanonicalUuid.h"
#include "Model/JsonRead.h"
#include "Model/KeyBinding.h"
#include "NoFollowFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLegacyBindingsMigration, "LegacyBindingsMigration")

namespace {

// An element of the legacy file: a binding with its jump count inside.
struct LegacyKeyBinding {
    KeyBinding binding;
    qint64 jumps = 0;
};

// All or nothing: a top level that is not an array, or any element that is not an object or lacks
// a decodable binding and an integer "jumps", rejects the whole value rather than migrating part
// of it.
std::optional<QList<LegacyKeyBinding>> decodeLegacy(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<LegacyKeyBinding> entries;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        const auto binding = KeyBinding::fromJson(object);
        const auto jumps = JsonRead::integer(object.value("jumps"_L1));
        if (!binding || !jumps)
            return std::nullopt;
        entries.append({*binding, *jumps});
    }
    return entries;
}

} // namespace

void LegacyBindingsMigration::migrateIfNeeded(const QString& legacyFileURL, const QString& bindingsFolder,
                                              const QString& jumpCountsFileURL)
{
    // No legacy file means nothing to migrate, which is the case on every start-up after the
    // rename below.
    if (!QFileInfo::exists(legacyFileURL))
        return;

    QList<LegacyKeyBinding> entries;
    try {
        entries = JSONFile::read(legacyFileURL, decodeLegacy);
    } catch (const JSONFile::Error& error) {
        qCCritical(lcLegacyBindingsMigration).noquote()
            << u"could not read the pre-sync bindings file, leaving it in place: %1"_s.arg(
                   error.description());
        return;
    }

    // Through the store, so an unreadable count file is moved aside rather than written over below.
    JumpCounts counts = JumpCountsJSONStore(jumpCountsFileURL).load();
    const QDir folder(bindingsFolder);
    for (const LegacyKeyBinding& entry : entries) {
        // The binding's key code names its file, so key 14 goes to "14.json" in the bindings
        // folder.
        const PhysicalKeyCode keyCode = entry.binding.key.keyCode;
        const QString path = folder.filePath(QString::number(keyCode) + u".json"_s);
        // A binding file already there wins; a link there is no binding and is replaced.
        if (!NoFollowFile::exists(path) || NoFollowFile::isLink(path)) {
            try {
                JSONFile::write(entry.binding.toJson(), path);
            } catch (const JSONFile::Error& error) {
                qCCritical(lcLegacyBindingsMigration).noquote()
                    << u"could not migrate binding for key %1: %2"_s.arg(keyCode).arg(error.description());
                // A binding that could not be written also skips its count below, so no count is
                // recorded for a binding that exists nowhere.
                continue;
            }
        }
        // Counts are keyed by the canonical text of the binding id, the same form the count store
        // uses.
        const QString id = CanonicalUuid::format(entry.binding.id);
        // A count of zero or less adds nothing, and a count already in the file wins. Example: key
        // 14 with jumps 3 whose id has no count is inserted as 3. The count is merged even when an
        // existing binding file was kept rather than written.
        if (entry.jumps >= 1 && !counts.contains(id))
            counts.insert(id, entry.jumps);
    }

    // Written only when there is something to write, so a missing count file is not created empty.
    if (!counts.isEmpty()) {
        try {
            JSONFile::write(JumpCountsJSONStore::toJson(counts), jumpCountsFileURL);
        } catch (const JSONFile::Error&) {
            // The bindings are what matters; counts start again from what was there.
        }
    }

    const QFileInfo legacy(legacyFileURL);
    // For "/x/bindings.json" this gives "/x/bindings.migrated.json"; completeBaseName drops only
    // the last suffix.
    const QString migrated = legacy.dir().filePath(legacy.completeBaseName() + u".migrated.json"_s);
    // The rename happens even when some bindings failed. If the rename itself fails, the next
    // start-up migrates again, and there the files and counts already written win.
    if (auto failure = NoFollowFile::rename(legacyFileURL, migrated))
        qCCritical(lcLegacyBindingsMigration).noquote()
            << u"could not set the pre-sync bindings file aside: %1"_s.arg(*failure);
}
