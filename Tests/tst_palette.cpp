/*
 * Checks that every text colour the Palette offers reaches at least 4.5:1 contrast against each
 * background it is drawn on, in both light and dark appearance. The data function builds rows of
 * an appearance flag plus a text and a background colour function. The test switches the
 * application palette so that Palette::isDark follows, then calls both functions and computes the
 * ratio from sRGB relative luminance.
 */
#include "Style/Palette.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Colour = QColor (*)();

// Linearises each sRGB channel, then weights red, green and blue by the eye's sensitivity: white
// gives 1.0 and black gives 0.0.
double relativeLuminance(const QColor& color)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double lighter = std::max(relativeLuminance(a), relativeLuminance(b));
    const double darker = std::min(relativeLuminance(a), relativeLuminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// Composites an opaque colour over the background channel by channel and ignores alpha. With
// background red 1.0, colour red 0.0 and opacity 0.07, the result's red is 0.93.
QColor over(const QColor& background, const QColor& colour, double opacity)
{
    return QColor::fromRgbF(float(background.redF() * (1 - opacity) + colour.redF() * opacity),
                            float(background.greenF() * (1 - opacity) + colour.greenF() * opacity),
                            float(background.blueF() * (1 - opacity) + colour.blueF() * opacity));
}

// A bound key's face: the well shaded with 7 % ink, as the key tiles draw it.
QColor boundKeyFace()
{
    return over(Palette::well(), Palette::ink(), 0.07);
}

// Only the Window colour changes, to a dark or a light grey. The comparison makes sure
// Palette::isDark reads the switched palette; without it, both appearances could quietly test the
// same colours.
void useAppearance(bool dark)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf0, 0xf0, 0xf0));
    QApplication::setPalette(palette);
    QCOMPARE(Palette::isDark(), dark);
}

} // namespace

class PaletteTest : public QObject {
    Q_OBJECT

private slots:
    void textReachesFourAndAHalfToOne_data();
    void textReachesFourAndAHalfToOne();
};

void PaletteTest::textReachesFourAndAHalfToOne_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<Colour>("text");
    QTest::addColumn<Colour>("background");

    // Colours are kept as functions rather than values, so each one is read only after the test
    // has switched the appearance.
    const std::pair<const char*, Colour> window{"window", &Palette::window};
    const std::pair<const char*, Colour> well{"well", &Palette::well};
    const std::pair<const char*, Colour> keyFace{"bound key", &boundKeyFace};
    // Each text colour with the backgrounds it is drawn on.
    const QList<std::tuple<const char*, Colour, QList<std::pair<const char*, Colour>>>> pairs{
        {"ink", &Palette::ink, {window, well, keyFace}},
        {"mute", &Palette::mute, {window, well, keyFace}},
        {"emphasis", &Palette::emphasis, {window, well, keyFace}},
        {"hot", &Palette::hot, {window, well}},
        {"warning", &Palette::warningInk, {window, well}}};
    // Each appearance adds 3 + 3 + 3 + 2 + 2 = 13 rows from the table plus the two below, so there
    // are 30 rows in all.
    for (const bool dark : {false, true}) {
        for (const auto& [textName, text, backgrounds] : pairs) {
            for (const auto& [backgroundName, background] : backgrounds) {
                QTest::addRow("%s %s on %s", dark ? "dark" : "light", textName, backgroundName)
                    << dark << text << background;
            }
        }
        QTest::addRow("%s key caption", dark ? "dark" : "light")
            << dark << Colour(&Palette::keyInk) << Colour(&Palette::key);
        QTest::addRow("%s text on the beam", dark ? "dark" : "light")
            << dark << Colour(&Palette::onBeam) << Colour(&Palette::beam);
    }
}

void PaletteTest::textReachesFourAndAHalfToOne()
{
    QFETCH(bool, dark);
    QFETCH(Colour, text);
    QFETCH(Colour, background);
    useAppearance(dark);

    const double ratio = contrast(text(), background());
    // On failure, the message gives both colours in hex and the ratio to two decimals.
    QVERIFY2(ratio >= 4.5,
             qPrintable(u"%1 on %2: %3:1"_s.arg(text().name(), background().name()).arg(ratio, 0, 'f', 2)));
}

QTEST_MAIN(PaletteTest)
#include "tst_palette.moc"
