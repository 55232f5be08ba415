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
    FuzzSupport::checkRoundTrip<JumpCountsJSONStore>(data, size, u"jumps.json"_s,
                                                     [](JumpCountsJSONStore& store) { return store.load(); });
    return 0;
}
