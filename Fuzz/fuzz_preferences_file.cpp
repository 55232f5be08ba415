#include "FuzzSupport.h"
#include "Storage/JSONFileUserDefaults.h"

using namespace Qt::StringLiterals;

// The preferences file: whatever it holds, reading never fails, and preferences that read are written back
// in a form that reads again.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = FuzzSupport::freshFolder();
    const QString path = folder + u"/preferences.json"_s;
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));
    const QString corrupt = u"preferences.corrupt-*.json"_s;
    JSONFileUserDefaults defaults(path);
    const qsizetype aside = FuzzSupport::countFiles(folder, corrupt);
    // Any change rewrites the whole file, the values read from it included.
    defaults.setValue(u"fuzz.probe"_s, true);
    JSONFileUserDefaults again(path);
    if (FuzzSupport::countFiles(folder, corrupt) != aside)
        FuzzSupport::fail("rewritten preferences were moved aside as unreadable");
    if (again.value(u"fuzz.probe"_s) != QVariant(true))
        FuzzSupport::fail("a preference set does not read back");
    return 0;
}
