#include "FuzzSupport.h"
#include "Storage/JSONFile.h"
#include "Storage/KeyBindingFileStore.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

// A binding file as another machine or a damaged disk leaves it: loading never fails on it, and a binding
// that loads is stored in a form that reads back the same.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = FuzzSupport::freshFolder();
    FuzzSupport::writeFile(folder + u"/7.json"_s, FuzzSupport::bytes(data, size));
    KeyBindingFileStore store(folder);
    const QList<KeyBinding> bindings = store.load();
    if (bindings.size() > 1)
        FuzzSupport::fail("one file gave more than one binding");
    for (const KeyBinding& binding : bindings) {
        const QJsonObject stored = binding.toJson();
        const QJsonValue reread = JSONFile::parse(JSONFile::encode(stored));
        const std::optional<KeyBinding> again = KeyBinding::fromJson(reread.toObject());
        if (!again || again->toJson() != stored)
            FuzzSupport::fail("a binding that loaded does not read back as it is stored");
    }
    if (FuzzSupport::countFiles(folder, u"*.json"_s) != 1)
        FuzzSupport::fail("loading changed the folder");
    return 0;
}
