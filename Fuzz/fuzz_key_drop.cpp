#include "FuzzSupport.h"
#include "Keyboard/KeyDrop.h"

#include <QMimeData>

#include <memory>

// Text dropped on the keyboard picture from anywhere: a key code is accepted only as a tile's own drag
// would carry it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QMimeData dropped;
    dropped.setText(QString::fromUtf8(FuzzSupport::bytes(data, size)));
    const std::optional<PhysicalKeyCode> keyCode = KeyDrop::parse(dropped);
    if (!keyCode)
        return 0;
    const std::unique_ptr<QMimeData> own(KeyDrop::payload(*keyCode));
    if (KeyDrop::parse(*own) != keyCode)
        FuzzSupport::fail("a key code read from a drop does not read back from a tile's drag");
    return 0;
}
