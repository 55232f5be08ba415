#pragma once

#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// An application's icon wherever one is listed; a rounded square with its initial where the platform gave
// none.
namespace AppIconPainter {

void paint(QPainter& painter, const QRectF& rect, const QIcon& icon, const QString& appName);

} // namespace AppIconPainter
