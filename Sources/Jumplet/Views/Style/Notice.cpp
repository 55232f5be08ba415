/*
 * Puts a warning sign beside a wrapping label; text and setText pass straight through to the
 * label.
 */
#include "Notice.h"

#include "Fonts.h"
#include "WarningSign.h"

#include <QHBoxLayout>
#include <QLabel>

Notice::Notice(const QString& text, QWidget* parent) : QWidget(parent), m_label(new QLabel(text))
{
    m_label->setFont(Fonts::system(12, QFont::Medium));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* sign = new WarningSign;
    sign->setContentsMargins(0, 0, 0, 0);
    // The sign stays beside the first line when the text wraps, and the label's stretch gives it
    // all remaining width.
    layout->addWidget(sign, 0, Qt::AlignTop);
    layout->addWidget(m_label, 1);
}

QString Notice::text() const
{
    return m_label->text();
}

void Notice::setText(const QString& text)
{
    m_label->setText(text);
}
