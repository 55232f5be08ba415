#pragma once

#include <QFont>

// The sizes and weights the components draw with, on top of the desktop's own font family.
namespace Fonts {

QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace Fonts
