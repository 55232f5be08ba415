/*
 * Draws and edits the keyboard picture. The model's rows are laid out on a fixed pitch grid. Each
 * tile is painted by KeyTilePainter from a state built out of the selection, hover, drop target,
 * query and flash. Mouse, key, context menu and drag events map a point to a tile through tileAt.
 * They then either ask the page to edit through editRequested, or call the model to activate,
 * remove or move a binding. Model signals reload the rows, and the last jump starts a fading flash
 * on that application's tiles. Tiles are also numbered row by row into flat indices, which the
 * accessible interface uses to expose each tile as a child.
 */
#include "KeyboardView.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "KeyboardViewAccessible.h"
#include "KeyDrop.h"
#include "KeyTilePainter.h"
#include "Style/Palette.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

KeyboardView::KeyboardView(AppModel& model, Options options, QWidget* parent)
    : QWidget(parent), m_model(model), m_options(options)
{
    // Hover tracking, drops and keyboard focus are enabled only for the editable picture; the
    // read-only one just draws.
    setMouseTracking(m_options.isEditable);
    setAcceptDrops(m_options.isEditable);
    setFocusPolicy(m_options.isEditable ? Qt::StrongFocus : Qt::NoFocus);
    // The widget is always laid out at its sizeHint, which changes with the rows.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The factory install is guarded to run once, so every view can call this.
    KeyboardViewAccessible::installFactory();

    // The flash runs from 1 to 0 over 600 ms, easing out so it fades quickly at first. Each new
    // value repaints.
    m_flash.setDuration(600);
    m_flash.setEasingCurve(QEasingCurve::OutCubic);
    m_flash.setStartValue(1.0);
    m_flash.setEndValue(0.0);
    connect(&m_flash, &QVariantAnimation::valueChanged, this, [this] { update(); });

    // Every change that alters which rows are shown or what the keys hold reloads the rows and the
    // size.
    for (const auto signal :
         {&AppModel::bindingsChanged, &AppModel::menuKeyChanged, &AppModel::layoutKeyChanged,
          &AppModel::showsNumberRowChanged, &AppModel::showsSymbolRowChanged})
        connect(&m_model, signal, this, &KeyboardView::reload);
    // The number row goes above the letters: the selection moves with its row, so the same key stays
    // selected.
    connect(&m_model, &AppModel::showsNumberRowChanged, this, [this] {
        if (m_selection) {
            // For example, with row 2 selected, turning the number row on moves the selection to
            // row 3 and turning it off moves it to row 1; the result never goes below 0.
            m_selection->row = std::max<qsizetype>(0, m_selection->row + (m_model.showsNumberRow() ? 1 : -1));
            update();
        }
    });
    // A jump recorded by the model flashes the tiles of the application jumped to.
    connect(&m_model, &AppModel::lastJumpChanged, this, &KeyboardView::startFlash);
    reload();
}

void KeyboardView::setQuery(const QString& query)
{
    // An unchanged query skips the repaint.
    if (query == m_query)
        return;
    m_query = query;
    update();
}

std::optional<KeyboardGrid::Position> KeyboardView::selection() const
{
    // Kept as set, and clamped to the rows being drawn when used, so a row that comes back restores it.
    if (!m_selection || m_rows.isEmpty())
        return std::nullopt;
    // For example, a selection at row 5, column 11 when only rows 0 to 3 are shown, and row 3 has
    // 10 keys, is read as row 3, column 9.
    const qsizetype row = std::min(m_selection->row, m_rows.size() - 1);
    return KeyboardGrid::Position{row, std::min(m_selection->column, m_rows[row].keyCodes.size() - 1)};
}

void KeyboardView::setSelection(std::optional<KeyboardGrid::Position> selection)
{
    // An equal selection returns early, so the screen reader is not told again about the same
    // tile.
    if (selection == m_selection)
        return;
    m_selection = selection;
    update();
    announceSelection();
}

int KeyboardView::tileCount() const
{
    // The sum of all row lengths; this is the child count of the accessible container.
    int count = 0;
    for (const KeyboardGrid::Row& row : m_rows)
        count += int(row.keyCodes.size());
    return count;
}

std::optional<KeyboardGrid::Position> KeyboardView::positionAt(int index) const
{
    // Subtracts each row's length until the index falls inside a row. With rows of 10, 9 and 7
    // keys, index 12 passes row 0 and lands at row 1, column 2. An index past the last tile gives
    // nullopt.
    if (index < 0)
        return std::nullopt;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (index < m_rows[row].keyCodes.size())
            return KeyboardGrid::Position{row, index};
        index -= int(m_rows[row].keyCodes.size());
    }
    return std::nullopt;
}

std::optional<int> KeyboardView::tileIndexAt(const QPoint& point) const
{
    const std::optional<KeyboardGrid::Position> position = tileAt(point);
    if (!position)
        return std::nullopt;
    // The inverse of positionAt: the column plus the lengths of the rows above. With rows of 10
    // and 9 keys, row 1, column 2 gives 12.
    int index = int(position->column);
    for (qsizetype row = 0; row < position->row; ++row)
        index += int(m_rows[row].keyCodes.size());
    return index;
}

std::optional<int> KeyboardView::selectedTileIndex() const
{
    const std::optional<KeyboardGrid::Position> selected = selection();
    if (!selected)
        return std::nullopt;
    // Uses the clamped selection, so the index always names a tile that is drawn.
    int index = int(selected->column);
    for (qsizetype row = 0; row < selected->row; ++row)
        index += int(m_rows[row].keyCodes.size());
    return index;
}

// A screen reader follows the selection as the keyboard focus moving from tile to tile.
void KeyboardView::announceSelection()
{
    const std::optional<int> index = selectedTileIndex();
    // Nothing is sent unless assistive technology is active, the view has focus and a tile is
    // selected. The child is the flat tile index, matching KeyboardViewAccessible::child.
    if (!QAccessible::isActive() || !hasFocus() || !index)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(*index);
    QAccessible::updateAccessibility(&event);
}

QRectF KeyboardView::tileRect(KeyboardGrid::Position position) const
{
    const KeyboardGrid::Row& row = m_rows[position.row];
    // The indent is in key widths. Columns step 90 px and rows 100 px, while a tile is 80 by 90,
    // leaving 10 px gaps. For example, row 1, column 2 with indent 0.5 starts at x 225, y 100.
    return QRectF((double(position.column) + row.indent) * pitchX, double(position.row) * pitchY, tileWidth,
                  tileHeight);
}

QSize KeyboardView::sizeHint() const
{
    // The widest row in key widths, counting its indent.
    double widest = 0;
    for (const KeyboardGrid::Row& row : m_rows)
        widest = std::max(widest, row.indent + double(row.keyCodes.size()));
    // The trailing gap is taken off so the last tile ends at the edge. For example, a widest row
    // of 10.5 gives ceil(945) minus 10, which is 935 px. Four rows give 400 minus 10, which is 390
    // px.
    return QSize(std::max(0, int(std::ceil(widest * pitchX)) - (pitchX - tileWidth)),
                 std::max(0, int(m_rows.size()) * pitchY - (pitchY - tileHeight)));
}

void KeyboardView::reload()
{
    // Reserved keys appear in the rows only when the options ask for them.
    m_rows = m_model.keyboardRows(m_options.showsReservedKeys);
    // The size hint depends on the rows, so the layout must be told it changed.
    updateGeometry();
    update();
}

std::optional<KeyboardGrid::Position> KeyboardView::tileAt(const QPointF& point) const
{
    // A linear scan over all tiles; points in the gaps between tiles match none.
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        for (qsizetype column = 0; column < m_rows[row].keyCodes.size(); ++column) {
            if (tileRect({row, column}).contains(point))
                return KeyboardGrid::Position{row, column};
        }
    }
    return std::nullopt;
}

GridKey KeyboardView::keyAt(KeyboardGrid::Position position) const
{
    // The position must lie within m_rows; it is not checked here.
    return m_model.gridKey(m_rows[position.row].keyCodes[position.column]);
}

void KeyboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The selection outline is shown only while the view has focus; hover and drop outlines do not
    // depend on focus.
    const bool showsSelection = hasFocus();
    const std::optional<KeyboardGrid::Position> selected = selection();
    // Outside a running animation the flash is 0, so the last value of a finished animation does
    // not linger.
    const double flash =
        m_flash.state() == QAbstractAnimation::Running ? m_flash.currentValue().toDouble() : 0;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        for (qsizetype column = 0; column < m_rows[row].keyCodes.size(); ++column) {
            const KeyboardGrid::Position position{row, column};
            const GridKey key = keyAt(position);
            KeyTilePainter::State state;
            state.isSelected = showsSelection && selected == position;
            state.isHovered = m_hovered == position;
            state.isDropTarget = m_dropTarget == position;
            state.showsJumpCount = m_options.showsJumpCounts;
            state.query = m_query;
            if (key.binding) {
                state.icon = m_model.appIcon(key.binding->bundleIdentifier);
                // Every tile bound to the flashing application gets the flash, including several
                // keys bound to the same one.
                if (key.binding->bundleIdentifier == m_flashingBundleIdentifier)
                    state.flash = flash;
            }
            KeyTilePainter::paint(painter, tileRect(position), key, state);
        }
    }
}

bool KeyboardView::event(QEvent* event)
{
    // Tooltips are shown only on the editable view. Over a gap any shown tooltip is hidden, and
    // returning true keeps the base class from handling the event.
    if (event->type() == QEvent::ToolTip && m_options.isEditable) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto position = tileAt(help->pos()))
            QToolTip::showText(help->globalPos(), toolTip(keyAt(*position)), this);
        else
            QToolTip::hideText();
        return true;
    }
    // Repaints so the tiles are drawn again after the application palette changes.
    if (event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QWidget::event(event);
}

QString KeyboardView::toolTip(const GridKey& key) const
{
    // A bound key shows the application's name and jump count, a reserved key its role, and a free
    // key the assign prompt.
    if (key.binding)
        return key.binding->appName + u" · "_s + AppCopy::Shortcuts::jumpCount(int(key.binding->jumps));
    if (key.reserved == GridKey::Reserved::menu)
        return AppCopy::Shortcuts::menuKey();
    if (key.reserved == GridKey::Reserved::layout)
        return AppCopy::Shortcuts::layoutKey();
    return AppCopy::Shortcuts::assign();
}

void KeyboardView::mouseMoveEvent(QMouseEvent* event)
{
    // A press becomes a drag only once the pointer has moved the platform's drag distance with the
    // left button held. m_pressed is cleared first, so the later release does not also edit.
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const GridKey key = keyAt(*m_pressed);
        m_pressed.reset();
        // Only bound, non-reserved keys can be dragged. The payload carries the key code, which
        // dropEvent parses back.
        if (key.binding && !key.reserved) {
            auto* drag = new QDrag(this);
            drag->setMimeData(KeyDrop::payload(key.keyCode));
            drag->exec(Qt::MoveAction);
        }
        // Hover is not updated on a move that consumed the press.
        return;
    }
    const auto hovered = tileAt(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void KeyboardView::mousePressEvent(QMouseEvent* event)
{
    // The read-only view never records a press, so release and drag do nothing there either.
    if (!m_options.isEditable || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Becomes nullopt when the press lands in a gap, which cancels the click.
    m_pressed = tileAt(event->position());
    m_pressPoint = event->position();
}

void KeyboardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const KeyboardGrid::Position position = *m_pressed;
    m_pressed.reset();
    // Edits only when the button is released on the same tile it was pressed on; releasing
    // elsewhere cancels.
    if (tileAt(event->position()) == position) {
        // Focus is taken first so that the selection set by edit is outlined and
        // announceSelection, which needs focus, reaches the screen reader.
        setFocus(Qt::MouseFocusReason);
        edit(position);
    }
}

void KeyboardView::leaveEvent(QEvent* event)
{
    // Leaving the widget clears the hover outline.
    m_hovered.reset();
    update();
    QWidget::leaveEvent(event);
}

void KeyboardView::keyPressEvent(QKeyEvent* event)
{
    const std::optional<KeyboardGrid::Position> selected = selection();
    // With no selection (rows empty), keys go to the base class.
    if (!selected)
        return QWidget::keyPressEvent(event);
    const auto move = [&](KeyboardGrid::Direction direction) {
        // KeyboardGrid::move picks the neighbouring tile from the current rows; going through
        // setSelection repaints and announces it.
        setSelection(KeyboardGrid::move(*selected, direction, m_rows));
    };
    switch (event->key()) {
    case Qt::Key_Left:
        move(KeyboardGrid::Direction::left);
        return;
    case Qt::Key_Right:
        move(KeyboardGrid::Direction::right);
        return;
    case Qt::Key_Up:
        move(KeyboardGrid::Direction::up);
        return;
    case Qt::Key_Down:
        move(KeyboardGrid::Direction::down);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        edit(*selected);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        const GridKey key = keyAt(*selected);
        // Delete or Backspace on an unbound key falls through to the base class.
        if (key.binding) {
            remove(key);
            return;
        }
        break;
    }
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void KeyboardView::focusInEvent(QFocusEvent* event)
{
    // The first focus selects the first key of the letters: row 1 when the number row is shown
    // above them, otherwise row 0. Later focus keeps the earlier selection.
    if (!m_selection && !m_rows.isEmpty())
        setSelection(KeyboardGrid::Position{m_model.showsNumberRow() ? 1 : 0, 0});
    // Repaints so the selection outline appears.
    update();
    QWidget::focusInEvent(event);
    // Announced here even when the selection did not change, since setSelection only announces
    // changes.
    announceSelection();
}

void KeyboardView::focusOutEvent(QFocusEvent* event)
{
    // Repaints so the selection outline disappears.
    update();
    QWidget::focusOutEvent(event);
}

void KeyboardView::edit(KeyboardGrid::Position position)
{
    // The selection follows the edited tile, so arrow keys continue from it.
    setSelection(position);
    emit editRequested(position, keyAt(position));
}

void KeyboardView::open(const GridKey& key)
{
    if (key.binding)
        m_model.activate(key.binding->bundleIdentifier, false);
}

void KeyboardView::remove(const GridKey& key)
{
    // Unbinds by the binding's id; an unbound key does nothing.
    if (key.binding)
        m_model.removeBinding(key.binding->id);
}

void KeyboardView::contextMenuEvent(QContextMenuEvent* event)
{
    const auto position = tileAt(event->pos());
    // The read-only view and the gaps between tiles get no menu.
    if (!m_options.isEditable || !position)
        return;
    const GridKey key = keyAt(*position);
    QMenu menu(this);
    if (key.binding) {
        // The actions capture a copy of the key and the position, so they act on the tile as it
        // was when the menu opened.
        menu.addAction(AppCopy::Dashboard::open(key.binding->appName), this, [this, key] { open(key); });
        menu.addAction(AppCopy::Shortcuts::change(key.label), this, [this, position] { edit(*position); });
        menu.addAction(AppCopy::Shortcuts::remove(key.binding->appName), this, [this, key] { remove(key); });
    } else if (key.reserved) {
        // Reserved keys offer only the change in the general settings.
        menu.addAction(AppCopy::Shortcuts::changeInGeneral(), this, [this, position] { edit(*position); });
    } else {
        menu.addAction(AppCopy::Shortcuts::assign(), this, [this, position] { edit(*position); });
    }
    // Runs the menu until an action is chosen or it is dismissed.
    menu.exec(event->globalPos());
}

bool KeyboardView::acceptsDrop(const QDropEvent* event, std::optional<KeyboardGrid::Position>& target) const
{
    // The target is set even when the drop is refused; outlineDropTarget clears it in that case.
    target = tileAt(event->position());
    // The payload must parse as a dragged key.
    if (!target || !KeyDrop::parse(*event->mimeData()))
        return false;
    // Reserved keys refuse drops; both free and bound keys take them.
    return !keyAt(*target).reserved;
}

void KeyboardView::dragEnterEvent(QDragEnterEvent* event)
{
    // Entered with any text, so that moving on to a tile that takes it is heard.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    // Outlines the tile under the pointer, if it would take the drop.
    outlineDropTarget(event);
}

void KeyboardView::dragMoveEvent(QDragMoveEvent* event)
{
    // Accepts only over a tile that takes the drop, so the drag shows refusal over gaps and
    // reserved keys.
    if (outlineDropTarget(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Only a tile that would take the drop is outlined.
bool KeyboardView::outlineDropTarget(const QDropEvent* event)
{
    std::optional<KeyboardGrid::Position> target;
    const bool accepts = acceptsDrop(event, target);
    if (!accepts)
        target.reset();
    // Repaints only when the outlined tile changes, since drag moves arrive often.
    if (target != m_dropTarget) {
        m_dropTarget = target;
        update();
    }
    return accepts;
}

void KeyboardView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropTarget.reset();
    update();
    QWidget::dragLeaveEvent(event);
}

void KeyboardView::dropEvent(QDropEvent* event)
{
    // The outline is cleared before the drop is checked, so it goes away whether or not the drop
    // is taken.
    m_dropTarget.reset();
    update();
    std::optional<KeyboardGrid::Position> target;
    if (!acceptsDrop(event, target)) {
        event->ignore();
        return;
    }
    const GridKey key = keyAt(*target);
    // acceptsDrop has already checked that the payload parses, so this dereference has a value.
    // The key under the drop is passed as the binding's new key, with its code and label.
    m_model.moveBinding(*KeyDrop::parse(*event->mimeData()), BoundKey{key.keyCode, key.label});
    event->acceptProposedAction();
}

QString KeyboardView::flashingBundleIdentifier() const
{
    // Empty once the animation has stopped, even though the identifier itself is kept.
    return m_flash.state() == QAbstractAnimation::Running ? m_flashingBundleIdentifier : QString();
}

void KeyboardView::startFlash()
{
    const std::optional<AppModel::Jump> jump = m_model.lastJump();
    // Without a recorded jump there is nothing to flash.
    if (!jump)
        return;
    m_flashingBundleIdentifier = jump->bundleIdentifier;
    // Stopping first restarts the flash from 1 even when one is still running.
    m_flash.stop();
    m_flash.start();
}
