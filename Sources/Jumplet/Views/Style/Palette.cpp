/*
 * Each colour is a light and dark pair of RGB values. isDark judges the appearance from the
 * lightness of the installed application palette's window colour, and each accessor picks from its
 * pair accordingly. forAppearance builds a full QPalette from the same pairs, taking the
 * appearance as an argument instead of reading isDark.
 */
#include "Palette.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// One colour per appearance, as 24-bit RGB.
struct Pair {
    QRgb light;
    QRgb dark;
};

constexpr Pair windowPair{0xFBFAFF, 0x15132E};
constexpr Pair wellPair{0xEFECFB, 0x1D1A3D};
constexpr Pair inkPair{0x1A1740, 0xF4F1FF};
constexpr Pair mutePair{0x5F5A8F, 0x9994C4};
constexpr Pair hotPair{0xC51D50, 0xFF4F7B};
// The beam's amber is too light to read on the light window; text takes a deep amber there.
constexpr Pair emphasisPair{0x7F5200, 0xFFD84A};

QColor pick(Pair pair, bool dark)
{
    // The alpha byte of the value is ignored, so every picked colour is opaque.
    return QColor::fromRgb(dark ? pair.dark : pair.light);
}

QColor pick(Pair pair)
{
    return pick(pair, Palette::isDark());
}

} // namespace

bool Palette::isDark()
{
    // Lightness runs 0 to 255; below the midpoint counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QPalette Palette::forAppearance(bool dark)
{
    QPalette palette;
    const QColor background = pick(windowPair, dark);
    const QColor text = pick(inkPair, dark);
    const QColor field = pick(wellPair, dark);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, background);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase, QPalette::ToolTipBase})
        palette.setColor(role, field);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                           QPalette::ToolTipText, QPalette::BrightText})
        palette.setColor(role, text);
    palette.setColor(QPalette::PlaceholderText, pick(mutePair, dark));
    palette.setColor(QPalette::Highlight, pick(hotPair, dark));
    // Selected text is white in both appearances.
    palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    palette.setColor(QPalette::Link, pick(emphasisPair, dark));
    // Disabled text of every kind takes the mute colour.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, pick(mutePair, dark));
    palette.setColor(QPalette::Disabled, QPalette::Text, pick(mutePair, dark));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, pick(mutePair, dark));
    return palette;
}

QColor Palette::window()
{
    return pick(windowPair);
}

QColor Palette::well()
{
    return pick(wellPair);
}

QColor Palette::ink()
{
    return pick(inkPair);
}

QColor Palette::mute()
{
    return pick(mutePair);
}

QColor Palette::beam()
{
    // The beam pair is written here only and is not used by forAppearance.
    return pick({0xF2A900, 0xFFD84A});
}

QColor Palette::emphasis()
{
    return pick(emphasisPair);
}

QColor Palette::hot()
{
    return pick(hotPair);
}

QColor Palette::key()
{
    return pick({0xFFFFFF, 0xEFEAFF});
}

QColor Palette::keyInk()
{
    return pick({0x1A1740, 0x15132E});
}

QColor Palette::onBeam()
{
    // The same very dark brown in both appearances, for text on the beam colour.
    return QColor::fromRgbF(0.10f, 0.07f, 0.00f);
}

QColor Palette::warning()
{
    // The system orange.
    return QColor::fromRgb(0xFF9500);
}

QColor Palette::warningInk()
{
    return pick({0x974400, 0xFF9F0A});
}
