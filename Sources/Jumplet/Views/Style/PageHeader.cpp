#include "PageHeader.h"

#include "Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

PageHeader::PageHeader(const QString& title, QWidget* detail, QWidget* parent) : QWidget(parent)
{
    auto* titleLabel = new QLabel(title);
    QFont font = Fonts::system(34, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    titleLabel->setFont(font);
    titleLabel->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(titleLabel);
    if (detail != nullptr) {
        detail->setFont(Fonts::system(15));
        detail->setProperty("tone", QStringLiteral("mute"));
        detail->setMaximumWidth(460);
        layout->addWidget(detail);
    }
}
