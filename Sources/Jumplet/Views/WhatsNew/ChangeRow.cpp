/*
 * Builds one change row: a KindBadge pinned to the top beside a column holding a wrapped semibold
 * title and, when the change has detail, a wrapped muted paragraph.
 */
#include "ChangeRow.h"

#include "KindBadge.h"

#include "Style/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ChangeRow::ChangeRow(const ChangelogChange& change, QWidget* parent) : QWidget(parent)
{
    auto* title = new QLabel(change.title);
    title->setFont(Fonts::system(13, QFont::DemiBold));
    title->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(title);
    if (!change.detail.isEmpty()) {
        // The notes are wrapped by hand in the file: one line break joins, a blank line starts a paragraph.
        QString text = change.detail;
        // A newline with no newline on either side becomes a space, so "a\nb" reads "a b" while
        // "a\n\nb" keeps its blank line.
        text.replace(QRegularExpression(u"(?<!\\n)\\n(?!\\n)"_s), u" "_s);
        auto* detail = new QLabel(text);
        detail->setFont(Fonts::system(12));
        detail->setProperty("tone", QStringLiteral("mute"));
        detail->setWordWrap(true);
        texts->addWidget(detail);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Top alignment keeps the badge at the top of the row when the texts wrap onto several lines.
    layout->addWidget(new KindBadge(change.kind), 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
}
