/*
 * Returns the application font at the given pixel size and weight.
 */
#include "Fonts.h"

#include <QGuiApplication>

QFont Fonts::system(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
