#pragma once

#include "Model/PhysicalKeyCode.h"

#include <QtGlobal>

#include <optional>

// Linux evdev key codes and the macOS virtual key codes every other part of the program uses, one to one.
// A key missing from the table has no canonical code: it passes through untouched and can never be bound.
namespace EvdevKeyCodes {

std::optional<PhysicalKeyCode> canonical(quint16 evdevCode);
std::optional<quint16> evdev(PhysicalKeyCode canonicalCode);

} // namespace EvdevKeyCodes
