/*
 * Lays out one release: a fixed 90-pixel column with the version and a muted date above a stretch,
 * beside a stretching column with one ChangeRow for each change, in the entry's order.
 */
#include "ReleaseRow.h"

#include "ChangeRow.h"

#include "Style/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ReleaseRow::ReleaseRow(const ChangelogEntry& entry, QWidget* parent) : QWidget(parent)
{
    auto* version = new QLabel(entry.version);
    version->setFont(Fonts::system(13, QFont::DemiBold));
    auto* date = new QLabel(entry.date);
    date->setFont(Fonts::system(11));
    date->setProperty("tone", QStringLiteral("mute"));
    date->setWordWrap(true);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(version);
    column->addWidget(date);
    column->addStretch(1);
    auto* columnWidget = new QWidget;
    columnWidget->setLayout(column);
    // The fixed width lines up the changes of all releases, and the date wraps within it.
    columnWidget->setFixedWidth(90);
    column->setContentsMargins(0, 0, 0, 0);

    auto* changes = new QVBoxLayout;
    changes->setSpacing(12);
    for (const ChangelogChange& change : entry.changes)
        changes->addWidget(new ChangeRow(change));
    // The stretches at the bottom of both columns keep each one packed to the top when the other
    // is taller.
    changes->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(columnWidget);
    layout->addLayout(changes, 1);
}
