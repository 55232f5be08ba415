#pragma once

#include "Model/PhysicalKeyCode.h"

#include <QtGlobal>

#include <functional>
#include <optional>

// A key press as a window receives it, reduced to what tells the key's position: the platform's own codes,
// and Qt's key for platforms that give none.
struct KeyPress {
    quint32 nativeScanCode = 0;
    quint32 nativeVirtualKey = 0;
    int qtKey = 0;
};

// The canonical code of the pressed key, by its position and never by the character it types; nothing for
// a key without one. Each platform's composition root gives its own.
using KeyPressTranslation = std::function<std::optional<PhysicalKeyCode>(const KeyPress&)>;
