#include "Notice.h"

#include "Fonts.h"
#include "WarningSign.h"

#include <QHBoxLayout>
#include <QLabel>

Notice::Notice(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* label = new QLabel(text);
    label->setFont(Fonts::system(12, QFont::Medium));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* sign = new WarningSign;
    sign->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sign, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
}
