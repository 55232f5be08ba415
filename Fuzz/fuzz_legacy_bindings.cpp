/*
 * Writes the input as the legacy bindings file in a fresh folder, runs the migration once, then
 * checks only the folder it leaves behind. The legacy file must either stay or be renamed to
 * bindings.migrated.json, a run that did not rename it must have written nothing, and the binding
 * files and counts file written must load through their own stores.
 */
#include "FuzzSupport.h"
#include "Storage/JumpCountsJSONStore.h"
#include "Storage/KeyBindingFileStore.h"
#include "Storage/LegacyBindingsMigration.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// The single bindings file of older versions: the migration never fails on it, and every binding file and
// count it writes reads back.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = FuzzSupport::freshFolder();
    const QString legacy = folder + u"/bindings.json"_s;
    const QString bindings = folder + u"/bindings"_s;
    const QString jumps = folder + u"/jumps.json"_s;
    FuzzSupport::writeFile(legacy, FuzzSupport::bytes(data, size));
    LegacyBindingsMigration::migrateIfNeeded(legacy, bindings, jumps);

    const bool migrated = QFileInfo::exists(folder + u"/bindings.migrated.json"_s);
    // Exactly one of the two paths may exist, so equal answers mean both or neither.
    if (migrated == QFileInfo::exists(legacy))
        FuzzSupport::fail("the legacy file is neither left in place nor renamed");
    const qsizetype written = FuzzSupport::countFiles(bindings, u"*.json"_s);
    // Without the rename, even one binding file or a counts file is a failure.
    if (!migrated && (written > 0 || QFileInfo::exists(jumps)))
        FuzzSupport::fail("an unreadable legacy file was half migrated");
    // Each written file must give one binding on load, so any file the store skips lowers the
    // count below the number of files.
    if (KeyBindingFileStore(bindings).load().size() != written)
        FuzzSupport::fail("a migrated binding file does not read back");
    // The loaded counts are dropped; the check that follows takes a jumps.corrupt-*.json file as
    // the store's sign of a counts file it could not read.
    JumpCountsJSONStore(jumps).load();
    if (FuzzSupport::countFiles(folder, u"jumps.corrupt-*.json"_s) != 0)
        FuzzSupport::fail("the migrated counts do not read back");
    return 0;
}
