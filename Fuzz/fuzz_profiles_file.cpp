#include "FuzzSupport.h"
#include "Storage/ProfileJSONStore.h"

using namespace Qt::StringLiterals;

// The profiles file: whatever it holds, loading gives a state that saves and loads back the same, and an
// unreadable file is kept aside rather than lost.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = FuzzSupport::freshFolder();
    const QString path = folder + u"/profiles.json"_s;
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));
    ProfileJSONStore store(path);
    const ProfilesFile loaded = store.load(u"Default"_s);
    const qsizetype aside = FuzzSupport::countFiles(folder, u"profiles.corrupt-*.json"_s);
    store.save(loaded);
    if (store.load(u"Default"_s) != loaded)
        FuzzSupport::fail("the loaded profiles do not read back as saved");
    if (FuzzSupport::countFiles(folder, u"profiles.corrupt-*.json"_s) != aside)
        FuzzSupport::fail("saved profiles were moved aside as unreadable");
    return 0;
}
