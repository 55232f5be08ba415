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
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new WarningSign, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
}
