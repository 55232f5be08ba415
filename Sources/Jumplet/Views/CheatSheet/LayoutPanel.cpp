/*
 * The panel window turns key presses into edits of the shared CheatSheetSearch and hides on Escape
 * or when it loses activation. setContent swaps its single picture child. Typed text is first
 * filtered to letters, digits and spaces, then appended.
 */
#include "LayoutPanel.h"

#include "CheatSheetSearch.h"

#include <QKeyEvent>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {

// Letters, digits and spaces of a key's text; punctuation and control characters are no search.
QString searchable(const QString& text)
{
    // Works on code points, so a character outside the basic plane is kept or dropped whole; "a-1
    // " keeps "a1 ".
    QString kept;
    for (const char32_t character : text.toUcs4()) {
        if (QChar::isLetterOrNumber(character) || character == U' ')
            kept.append(QString::fromUcs4(&character, 1));
    }
    return kept;
}

QString withoutLastCharacter(const QString& text)
{
    // Removes the whole last grapheme, so a letter typed as a base plus a combining mark goes in
    // one step; the max turns a negative boundary into 0.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.toEnd();
    const qsizetype start = graphemes.toPreviousBoundary();
    return text.left(std::max<qsizetype>(start, 0));
}

} // namespace

LayoutPanel::LayoutPanel(CheatSheetSearch& search, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_search(search)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void LayoutPanel::setContent(QWidget* content)
{
    // Deleting the old picture first leaves the layout with one child at a time.
    delete m_content;
    m_content = content;
    layout()->addWidget(content);
    layout()->activate();
}

void LayoutPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        m_search.setQuery(withoutLastCharacter(m_search.query()));
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        break;
    }
    const QString kept = searchable(event->text());
    // Keys with Control or Meta, and keys whose text has nothing searchable, go to the base
    // handler.
    if (kept.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0)
        return QWidget::keyPressEvent(event);
    m_search.setQuery(m_search.query() + kept);
}

bool LayoutPanel::event(QEvent* event)
{
    // Activating another window hides the panel.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}
