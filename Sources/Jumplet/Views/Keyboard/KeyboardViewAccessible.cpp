/*
 * Exposes the keyboard picture to assistive technology. A factory, installed once, builds a
 * container interface for each KeyboardView. The container creates one KeyTileAccessible per tile
 * on demand, keyed by the view's flat tile index. The child interfaces are registered with
 * QAccessible and their ids cached, so the same index returns the same interface until the
 * container is destroyed and deletes them. Hit tests and focus use the view's tileIndexAt and
 * selectedTileIndex.
 */
#include "KeyboardViewAccessible.h"

#include "KeyboardView.h"
#include "KeyTileAccessible.h"

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    // Matches by class name alone; for other objects it returns nullptr so Qt falls back to its
    // own interfaces.
    if (className == u"KeyboardView"_s && object && object->isWidgetType())
        return new KeyboardViewAccessible(static_cast<KeyboardView*>(object));
    return nullptr;
}

} // namespace

KeyboardViewAccessible::KeyboardViewAccessible(KeyboardView* view)
    : QAccessibleWidget(view, QAccessible::Grouping)
{
}

KeyboardViewAccessible::~KeyboardViewAccessible()
{
    // Deletes every cached tile interface with its container.
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

void KeyboardViewAccessible::installFactory()
{
    // A static local is initialised once, so the factory is installed on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

KeyboardView* KeyboardViewAccessible::view() const
{
    return static_cast<KeyboardView*>(widget());
}

int KeyboardViewAccessible::childCount() const
{
    return view()->tileCount();
}

QAccessibleInterface* KeyboardViewAccessible::child(int index) const
{
    // Indexes outside the current tile count have no child.
    if (index < 0 || index >= childCount())
        return nullptr;
    auto found = m_children.constFind(index);
    if (found == m_children.cend())
        found = m_children.insert(
            index, QAccessible::registerAccessibleInterface(new KeyTileAccessible(view(), index)));
    return QAccessible::accessibleInterface(*found);
}

int KeyboardViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key() < childCount() ? it.key() : -1;
    }
    return -1;
}

QAccessibleInterface* KeyboardViewAccessible::childAt(int x, int y) const
{
    // The coordinates are global screen points, so they are mapped into the view before the hit
    // test.
    const std::optional<int> index = view()->tileIndexAt(view()->mapFromGlobal(QPoint(x, y)));
    return index ? child(*index) : nullptr;
}

QAccessibleInterface* KeyboardViewAccessible::focusChild() const
{
    const std::optional<int> index = view()->hasFocus() ? view()->selectedTileIndex() : std::nullopt;
    return index ? child(*index) : nullptr;
}
