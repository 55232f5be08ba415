#include "Palette.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QColor pick(QRgb light, QRgb dark)
{
    return QColor::fromRgb(Palette::isDark() ? dark : light);
}

} // namespace

bool Palette::isDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor Palette::window()
{
    return pick(0xFBFAFF, 0x15132E);
}

QColor Palette::well()
{
    return pick(0xEFECFB, 0x1D1A3D);
}

QColor Palette::ink()
{
    return pick(0x1A1740, 0xF4F1FF);
}

QColor Palette::mute()
{
    return pick(0x6F6A9C, 0x8D88B8);
}

QColor Palette::beam()
{
    return pick(0xF2A900, 0xFFD84A);
}

QColor Palette::hot()
{
    return pick(0xE0245E, 0xFF4F7B);
}

QColor Palette::key()
{
    return pick(0xFFFFFF, 0xEFEAFF);
}

QColor Palette::keyInk()
{
    return pick(0x1A1740, 0x15132E);
}

QColor Palette::onBeam()
{
    return QColor::fromRgbF(0.10f, 0.07f, 0.00f);
}

QColor Palette::warning()
{
    // The system orange.
    return QColor::fromRgb(0xFF9500);
}
