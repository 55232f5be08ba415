/*
 * Builds a page that holds only a header with the given title, pushed to the top by a stretch.
 */
#include "EmptyPage.h"

#include "Style/PageHeader.h"

#include <QVBoxLayout>

EmptyPage::EmptyPage(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 20, 32, 28);
    layout->addWidget(new PageHeader(title, nullptr));
    layout->addStretch(1);
}
