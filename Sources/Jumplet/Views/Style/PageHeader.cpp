/*
 * Stacks a title over an optional detail widget. The constructor restyles the detail it is given,
 * setting its font, tone property, width cap and size policy, so the caller passes it unstyled.
 */
#include "PageHeader.h"

#include "Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PageHeader::PageHeader(const QString& title, QWidget* detail, QWidget* parent) : QWidget(parent)
{
    auto* titleLabel = new QLabel(title);
    QFont font = Fonts::system(34, QFont::Black);
    // Tightens the spacing between letters by one pixel.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    titleLabel->setFont(font);
    titleLabel->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(titleLabel);
    // Without a detail only the title is shown.
    if (detail != nullptr) {
        detail->setFont(Fonts::system(15));
        detail->setProperty("tone", QStringLiteral("mute"));
        // Caps the detail at 460 pixels; the row's stretch takes the remaining width.
        detail->setMaximumWidth(460);
        detail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // In a row, the layout asks the detail's height for the width it really gets, not the page's.
        auto* row = new QHBoxLayout;
        row->addWidget(detail, 1);
        row->addStretch(0);
        layout->addLayout(row);
    }
}
