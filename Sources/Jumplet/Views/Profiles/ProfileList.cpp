/*
 * A popup that deletes itself on close, listing each profile as a row with a pencil beside it,
 * then a New Profile row. Every click closes the popup, then switches profile, creates one through
 * the model, or emits editRequested. popUpBelow sizes, places and shows it with the focus on the
 * active profile's row. The list filters key presses on each row and pencil, handling Up, Down,
 * Return and Enter itself.
 */
#include "ProfileList.h"

#include "ListRowButton.h"
#include "PencilButton.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Style/Palette.h"
#include "Style/StyleSheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

ProfileList::ProfileList(AppModel& model, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    // Closing deletes the popup, so each opening builds a fresh list from the model.
    setAttribute(Qt::WA_DeleteOnClose);
    StyleSheet::follow(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    const QUuid activeID = model.activeProfile().id;
    for (const Profile& profile : model.profiles()) {
        auto* row = new ListRowButton(profile.name, ListRowButton::Lead::none);
        row->setMarked(profile.id == activeID);
        // The id is captured by value; the model is captured by reference and must outlive the
        // popup.
        connect(row, &QAbstractButton::clicked, this, [this, &model, id = profile.id] {
            close();
            model.switchToProfile(id);
        });
        auto* pencil = new PencilButton;
        pencil->setAccessibleName(AppCopy::Profiles::editAccessibilityLabel(profile.name));
        pencil->setToolTip(AppCopy::Profiles::editAccessibilityLabel(profile.name));
        connect(pencil, &QAbstractButton::clicked, this, [this, id = profile.id] {
            close();
            emit editRequested(id);
        });
        // Rows and pencils send their key presses through eventFilter.
        row->installEventFilter(this);
        pencil->installEventFilter(this);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(row, 1);
        line->addWidget(pencil);
        layout->addLayout(line);
        m_rows.append(row);
    }
    m_newProfileRow = new ListRowButton(AppCopy::Profiles::newProfile(), ListRowButton::Lead::plus);
    connect(m_newProfileRow, &QAbstractButton::clicked, this, [this, &model] {
        close();
        model.createProfile();
    });
    m_newProfileRow->installEventFilter(this);
    layout->addSpacing(4);
    layout->addWidget(m_newProfileRow);
    setMinimumWidth(240);
}

void ProfileList::popUpBelow(QWidget* anchor)
{
    // adjustSize fixes the width first, which the clamp below needs.
    adjustSize();
    // 4 pixels under the anchor's bottom edge, left edges aligned.
    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height() + 4));
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // Kept inside the screen's available area: with it spanning 0 to 1919 and a width of 240,
        // an x of 1800 becomes 1679.
        position.setX(qBound(available.left(), position.x(), available.right() - width()));
    }
    move(position);
    show();
    // Focus goes to the marked row once shown; with none marked, no row takes it here.
    for (ListRowButton* row : std::as_const(m_rows)) {
        if (row->isMarked())
            row->setFocus(Qt::PopupFocusReason);
    }
}

// Buttons move the focus with the arrow keys as Tab does, and take Return for nothing: the list's rows and
// pencils leave those keys to the list.
bool ProfileList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* focused = qobject_cast<QAbstractButton*>(watched);
    // Copied into a base-class list so the New Profile row joins the order at its end.
    QList<QAbstractButton*> rows(m_rows.cbegin(), m_rows.cend());
    rows.append(m_newProfileRow);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // From a pencil, as from the row it sits on.
        qsizetype index = rows.indexOf(focused);
        // A pencil is not in rows, so indexOf gives -1 and the loop picks the row whose vertical
        // span holds the pencil's centre; both share the popup's coordinates.
        for (qsizetype row = 0; index < 0 && focused != nullptr && row < rows.size(); ++row) {
            const QRect line = rows[row]->geometry();
            const int middle = focused->geometry().center().y();
            if (middle >= line.top() && middle <= line.bottom())
                index = row;
        }
        const qsizetype step = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up ? -1 : 1;
        // Clamped: Up on the first row and Down on the last stay put, and an index of -1 with Down
        // lands on 0.
        rows[qBound(qsizetype(0), index + step, rows.size() - 1)]->setFocus(Qt::OtherFocusReason);
        // Consumed, so the button's own arrow-key handling never sees the key.
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return clicks whichever button has the focus, row or pencil.
        if (focused != nullptr)
            focused->click();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

void ProfileList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor edge = Palette::mute();
    edge.setAlphaF(0.35f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Palette::window());
    // Square corners: a popup cannot be see-through on every desktop.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
