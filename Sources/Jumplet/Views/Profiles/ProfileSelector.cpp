/*
 * Shows the active profile's name with a painted chevron and, when pressed, pops a fresh profile
 * list up beneath itself. The model's signals for the active profile and for the set of profiles
 * both re-read the name. An edit request from the list finds that profile by id and opens a rename
 * sheet over the window, which deletes itself on close. Both popups are held through QPointer, so
 * the accessors return null once they are gone.
 */
#include "ProfileSelector.h"

#include "ProfileList.h"
#include "ProfileRenameDialog.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Style/Fonts.h"
#include "Style/Palette.h"
#include "Style/Surface.h"

#include <QPainter>

ProfileSelector::ProfileSelector(AppModel& model, QWidget* parent) : QAbstractButton(parent), m_model(model)
{
    setFont(Fonts::system(13, QFont::DemiBold));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(AppCopy::Profiles::selectorAccessibilityLabel());
    connect(this, &QAbstractButton::clicked, this, &ProfileSelector::openList);
    connect(&model, &AppModel::activeProfileChanged, this, &ProfileSelector::refresh);
    connect(&model, &AppModel::profilesChanged, this, &ProfileSelector::refresh);
    refresh();
}

QSize ProfileSelector::sizeHint() const
{
    // The width is the name plus 36 pixels: the 8-pixel left inset, the 20 pixels kept right of
    // the text for the chevron, the face's border and a little spare.
    return {fontMetrics().horizontalAdvance(text()) + 36, 28};
}

ProfileList* ProfileSelector::list() const
{
    return m_list;
}

ProfileRenameDialog* ProfileSelector::renameDialog() const
{
    return m_renameDialog;
}

void ProfileSelector::openList()
{
    // Any list still open is closed before a new one is built from the current profiles.
    if (m_list)
        m_list->close();
    m_list = new ProfileList(m_model, this);
    connect(m_list, &ProfileList::editRequested, this, &ProfileSelector::edit);
    m_list->popUpBelow(this);
}

void ProfileSelector::refresh()
{
    setText(m_model.activeProfile().name);
    setAccessibleDescription(m_model.activeProfile().name);
    // The size hint depends on the text, so a new name must also reach the layout.
    updateGeometry();
    update();
}

void ProfileSelector::edit(const QUuid& profileID)
{
    for (const Profile& profile : m_model.profiles()) {
        // An id that is no longer among the profiles opens nothing.
        if (profile.id != profileID)
            continue;
        m_renameDialog = new ProfileRenameDialog(m_model, profile, window());
        m_renameDialog->setAttribute(Qt::WA_DeleteOnClose);
        m_renameDialog->open();
        return;
    }
}

void ProfileSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The rounded background appears only on hover or press.
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::well());
        painter.drawRoundedRect(face, Surface::rowRadius, Surface::rowRadius);
    }
    const int textWidth = fontMetrics().horizontalAdvance(text());
    QRectF textRect = face.adjusted(8, 0, -20, 0);
    painter.setPen(Palette::ink());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(textRect.width())));
    // The chevron, just after the name.
    const qreal x = textRect.left() + qMin<qreal>(textWidth, textRect.width()) + 7;
    const qreal y = face.center().y();
    painter.setPen(QPen(Palette::ink(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The chevron is 7 wide and 3.5 deep and starts 7 pixels after the drawn text: with the text
    // rect at 9 and a name 60 pixels wide, x is 76 and the points are (76, y-2), (79.5, y+1.5),
    // (83, y-2). The qMin above keeps it beside an elided name.
    const QPointF chevron[] = {{x, y - 2}, {x + 3.5, y + 1.5}, {x + 7, y - 2}};
    painter.drawPolyline(chevron, 3);
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), Surface::rowRadius);
}
