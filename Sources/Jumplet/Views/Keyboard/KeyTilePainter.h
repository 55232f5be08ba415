#pragma once

#include "GridKey.h"

#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// Paints one key of the keyboard picture: caption, what is bound (or the plus, or the reserved role), the
// jump count, and the outlines of selection, hover and a drag over it.
namespace KeyTilePainter {

struct State {
    bool isSelected = false;
    bool isHovered = false;
    bool isDropTarget = false;
    bool showsJumpCount = false;
    double flash = 0; // 1 right after a jump to the bound application, fading to 0
    QString query;    // the cheat sheet's search; tiles it does not find are dimmed
    QIcon icon;       // the bound application's; its initial is drawn when null
};

void paint(QPainter& painter, const QRectF& rect, const GridKey& key, const State& state);

} // namespace KeyTilePainter
