/*
 * Shows its title in capitals in a small, bold, letter-spaced font, with the mute tone that the
 * style sheet colours.
 */
#include "SectionCaption.h"

#include "Fonts.h"

SectionCaption::SectionCaption(const QString& title, QWidget* parent) : QLabel(title.toUpper(), parent)
{
    QFont font = Fonts::system(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(font);
    setProperty("tone", QStringLiteral("mute"));
}
