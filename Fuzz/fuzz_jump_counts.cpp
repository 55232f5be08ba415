#include "FuzzSupport.h"
#include "Storage/JumpCountsJSONStore.h"

using namespace Qt::StringLiterals;

// The jump-count file: whatever it holds, the counts that load save and load back the same.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = FuzzSupport::freshFolder();
    const QString path = folder + u"/jumps.json"_s;
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));
    JumpCountsJSONStore store(path);
    const JumpCounts counts = store.load();
    const qsizetype aside = FuzzSupport::countFiles(folder, u"jumps.corrupt-*.json"_s);
    store.save(counts);
    if (store.load() != counts)
        FuzzSupport::fail("the loaded counts do not read back as saved");
    if (FuzzSupport::countFiles(folder, u"jumps.corrupt-*.json"_s) != aside)
        FuzzSupport::fail("saved counts were moved aside as unreadable");
    return 0;
}
