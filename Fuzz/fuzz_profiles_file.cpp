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
    FuzzSupport::checkRoundTrip<ProfileJSONStore>(
        data, size, u"profiles.json"_s, [](ProfileJSONStore& store) { return store.load(u"Default"_s); });
    return 0;
}
