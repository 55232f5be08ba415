#include "FuzzSupport.h"
#include "Storage/JSONFile.h"
#include "Storage/ShortcutsFile.h"

#include <QSet>

// The file a user imports bindings from: a list that decodes encodes back to the same list, and importing it
// leaves at most one binding on each key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<KeyBinding> imported;
    try {
        imported = ShortcutsFile::decode(FuzzSupport::bytes(data, size));
    } catch (const JSONFile::Error&) {
        return 0;
    }
    if (ShortcutsFile::decode(ShortcutsFile::encode(imported)) != imported)
        FuzzSupport::fail("decoded bindings do not encode back to the same list");
    for (const bool replacingAll : {false, true}) {
        const QList<KeyBinding> result = ShortcutsFile::importBindings(imported, imported, replacingAll);
        QSet<PhysicalKeyCode> keys;
        for (const KeyBinding& binding : result)
            keys.insert(binding.key.keyCode);
        if (keys.size() != result.size())
            FuzzSupport::fail("an import left two bindings on one key");
    }
    return 0;
}
