/*
 * Presents one keyboard tile to assistive technology, with no widget of its own. Each query first
 * turns the stored index into a grid position through the view. When the view is gone, or the
 * index no longer names a tile, the answer is empty, null or invalid. Names, descriptions and
 * action names are built from the key at that position, and the actions call back into the view's
 * edit, open and remove.
 */
#include "KeyTileAccessible.h"

#include "AppCopy.h"
#include "KeyboardView.h"

#include <QWindow>

using namespace Qt::StringLiterals;

KeyTileAccessible::KeyTileAccessible(KeyboardView* view, int index) : m_view(view), m_index(index) {}

std::optional<KeyboardGrid::Position> KeyTileAccessible::position() const
{
    // The QPointer turns null once the view is destroyed, so an interface kept by a screen reader
    // answers nothing rather than reaching a deleted view.
    return m_view ? m_view->positionAt(m_index) : std::nullopt;
}

bool KeyTileAccessible::isValid() const
{
    return position().has_value();
}

QWindow* KeyTileAccessible::window() const
{
    // The top-level window's handle, since the tile has no window of its own.
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* KeyTileAccessible::childAt(int, int) const
{
    // The tile has no children, so no point resolves to anything inside it.
    return nullptr;
}

QAccessibleInterface* KeyTileAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QString KeyTileAccessible::text(QAccessible::Text type) const
{
    const std::optional<KeyboardGrid::Position> tile = position();
    if (!tile)
        return {};
    const GridKey key = m_view->keyAt(*tile);
    switch (type) {
    case QAccessible::Name:
        // Checked in this order: a bound key is named after its application, a reserved one after
        // its role, and any other key as unassigned.
        if (key.binding)
            return AppCopy::Shortcuts::accessibilityLabel(key.label, key.binding->appName);
        if (key.reserved)
            return key.label + u": "_s +
                   (*key.reserved == GridKey::Reserved::menu ? AppCopy::Shortcuts::menuKey()
                                                             : AppCopy::Shortcuts::layoutKey());
        return AppCopy::Shortcuts::unassigned(key.label);
    case QAccessible::Description:
        // Only bound keys have a description: their jump count.
        return key.binding ? AppCopy::Shortcuts::jumpCount(int(key.binding->jumps)) : QString();
    default:
        return {};
    }
}

QRect KeyTileAccessible::rect() const
{
    const std::optional<KeyboardGrid::Position> tile = position();
    if (!tile)
        return {};
    // tileRect is in view coordinates while screen readers expect screen coordinates, so only the
    // corner is mapped. The rectangle is first rounded outward to whole pixels.
    const QRect local = m_view->tileRect(*tile).toAlignedRect();
    return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State KeyTileAccessible::state() const
{
    QAccessible::State state;
    const std::optional<KeyboardGrid::Position> tile = position();
    if (!tile) {
        state.invalid = true;
        return state;
    }
    // The tile counts as focused and selected only while the view has keyboard focus and its
    // selection is this very tile.
    state.focusable = m_view->focusPolicy() != Qt::NoFocus;
    state.selectable = state.focusable;
    const bool isSelected = m_view->hasFocus() && m_view->selection() == tile;
    state.selected = isSelected;
    state.focused = isSelected;
    return state;
}

void* KeyTileAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered; any other type gets null.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList KeyTileAccessible::actionNames() const
{
    const std::optional<KeyboardGrid::Position> tile = position();
    // A view that cannot be edited offers no actions at all.
    if (!tile || !m_view->isEditable())
        return {};
    const GridKey key = m_view->keyAt(*tile);
    QStringList names{pressAction()};
    if (key.binding)
        names << AppCopy::Dashboard::open(key.binding->appName)
              << AppCopy::Shortcuts::remove(key.binding->appName);
    return names;
}

void KeyTileAccessible::doAction(const QString& actionName)
{
    const std::optional<KeyboardGrid::Position> tile = position();
    if (!tile || !m_view->isEditable())
        return;
    const GridKey key = m_view->keyAt(*tile);
    // Names are rebuilt from the current binding on each call, so a name read before the
    // application changed no longer matches, and nothing is done.
    if (actionName == pressAction())
        m_view->edit(*tile);
    else if (key.binding && actionName == AppCopy::Dashboard::open(key.binding->appName))
        m_view->open(key);
    else if (key.binding && actionName == AppCopy::Shortcuts::remove(key.binding->appName))
        m_view->remove(key);
}
