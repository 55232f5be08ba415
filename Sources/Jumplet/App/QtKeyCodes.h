#pragma once

#include "Model/PhysicalKeyCode.h"

#include <optional>

// Qt's keys and the canonical key codes, where the platform gives no scan code (offscreen windows, tests).
// Qt's keys follow the layout, so this reads a QWERTY keyboard's positions.
namespace QtKeyCodes {

std::optional<PhysicalKeyCode> canonical(int qtKey);

} // namespace QtKeyCodes
