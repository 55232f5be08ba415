#pragma once

#include "Model/PhysicalKeyCode.h"

#include <QString>

#include <optional>

class QMimeData;

// What a tile's drag carries: its key code in decimal, as plain text. Text dropped from elsewhere is read
// the same way, so anything but a plain decimal key code is refused.
namespace KeyDrop {

QMimeData* payload(PhysicalKeyCode keyCode);
// Decimal digits, optionally after a plus sign, at most 65535; nothing else.
std::optional<PhysicalKeyCode> parse(const QString& text);
std::optional<PhysicalKeyCode> parse(const QMimeData& data);

} // namespace KeyDrop
