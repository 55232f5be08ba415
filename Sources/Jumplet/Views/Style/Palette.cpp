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
    return pick(0x5F5A8F, 0x9994C4);
}

QColor Palette::beam()
{
    return pick(0xF2A900, 0xFFD84A);
}

QColor Palette::emphasis()
{
    // The beam's amber is too light to read on the light window; text takes a deep amber there.
    return pick(0x7F5200, 0xFFD84A);
}

QColor Palette::hot()
{
    return pick(0xC51D50, 0xFF4F7B);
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

QColor Palette::warningInk()
{
    return pick(0x974400, 0xFF9F0A);
}
