/*
 * Lays out one setting: a column of a semibold title and an optional wrapped detail line, beside
 * the caller's control pinned to the top. The row takes the control into its layout and gives it
 * the title as its accessible name.
 */
#include "SettingRow.h"

#include "Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingRow::SettingRow(const QString& title, const QString& detail, QWidget* control, QWidget* parent)
    : QWidget(parent)
{
    auto* titleLabel = new QLabel(title);
    titleLabel->setFont(Fonts::system(13, QFont::DemiBold));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    // An empty detail adds no label, so the title stands alone with no spacing below it.
    if (!detail.isEmpty()) {
        auto* detailLabel = new QLabel(detail);
        detailLabel->setFont(Fonts::system(12));
        detailLabel->setProperty("tone", QStringLiteral("mute"));
        detailLabel->setWordWrap(true);
        texts->addWidget(detailLabel);
    }
    // The control's own label would repeat the title.
    control->setAccessibleName(title);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(16);
    // Stretch 1 gives the texts all spare width, so the control keeps its own size hint.
    layout->addLayout(texts, 1);
    layout->addWidget(control, 0, Qt::AlignTop);
}
