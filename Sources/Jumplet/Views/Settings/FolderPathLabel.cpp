#include "FolderPathLabel.h"

FolderPathLabel::FolderPathLabel(QWidget* parent) : QLabel(parent)
{
    // The width comes from the row, not from the path, which may be any length.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(80);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void FolderPathLabel::setPath(const QString& path)
{
    m_path = path;
    setToolTip(path);
    setAccessibleName(path);
    elide();
}

void FolderPathLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void FolderPathLabel::elide()
{
    setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, width()));
}
