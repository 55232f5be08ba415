// What the keyboard picture of AppModel shows.
#include "AppModel.h"

#include "Model/KeyBindingList.h"
#include "QtKeyCodes.h"

#include <algorithm>

// Starts from the grid rows the number-row and symbol-row settings select. Only when
// includingReserved is set do the menu and layout keys count as candidates for tiles, beside every
// bound key.
QList<KeyboardGrid::Row> AppModel::keyboardRows(bool includingReserved) const
{
    QList<KeyboardGrid::Row> rows = KeyboardGrid::rows(m_showsNumberRow, m_showsSymbolRow);

    QList<PhysicalKeyCode> candidates;
    if (includingReserved) {
        if (m_menuKey)
            candidates.append(m_menuKey->keyCode);
        if (m_layoutKey)
            candidates.append(m_layoutKey->keyCode);
    }
    for (const KeyBinding& binding : m_bindings)
        candidates.append(binding.key.keyCode);

    // A binding on a key outside the grid (a function key, an arrow, the keypad) still gets a tile, in a
    // row of its own centred under the widest row.
    KeyboardGrid::Row extra;
    // A code joins the extra row once, even when a reserved key and a binding both name it. The
    // order is that of candidates: menu, layout, then the bindings in list order.
    for (const PhysicalKeyCode keyCode : std::as_const(candidates)) {
        if (!KeyboardGrid::keyCodes().contains(keyCode) && !extra.keyCodes.contains(keyCode))
            extra.keyCodes.append(keyCode);
    }
    if (extra.keyCodes.isEmpty())
        return rows;
    double widest = 0;
    for (const KeyboardGrid::Row& row : std::as_const(rows))
        widest = std::max(widest, row.indent + double(row.keyCodes.size()));
    // Example: a widest row of indent 1.5 with 12 keys gives 13.5; an extra row of 3 keys gets
    // indent (13.5 - 3) / 2 = 5.25. The indent is clamped to 0 when the extra row is the widest.
    extra.indent = std::max(0.0, (widest - double(extra.keyCodes.size())) * 0.5);
    rows.append(extra);
    return rows;
}

GridKey AppModel::gridKey(PhysicalKeyCode keyCode) const
{
    GridKey key;
    key.keyCode = keyCode;
    // The reserved role below is kept only when this lookup finds no binding.
    key.binding = KeyBindingList::binding(m_bindings, keyCode);

    std::optional<GridKey::Reserved> role;
    if (m_menuKey && m_menuKey->keyCode == keyCode)
        role = GridKey::Reserved::menu;
    else if (m_layoutKey && m_layoutKey->keyCode == keyCode)
        role = GridKey::Reserved::layout;
    if (!key.binding)
        key.reserved = role;

    // Keys on the grid take the layout's caption. Off the grid, the binding's stored caption comes
    // first, then the menu key's.
    if (KeyboardGrid::keyCodes().contains(keyCode))
        key.label = m_keyLabel->label(keyCode);
    else if (key.binding)
        key.label = key.binding->key.label;
    else if (role == GridKey::Reserved::menu)
        key.label = m_menuKey->label;
    else if (m_layoutKey)
        key.label = m_layoutKey->label;
    return key;
}

std::optional<PhysicalKeyCode> AppModel::keyCode(const KeyPress& press) const
{
    // The platform's translation when one was given, otherwise Qt's key read by QWERTY position.
    return m_keyPressTranslation ? m_keyPressTranslation(press) : QtKeyCodes::canonical(press.qtKey);
}

QIcon AppModel::appIcon(const QString& bundleIdentifier) const
{
    // Without a lookup every identifier gets a null icon, and nothing is cached.
    if (!m_appIconLookup)
        return {};
    const auto cached = m_appIcons.constFind(bundleIdentifier);
    if (cached != m_appIcons.cend())
        return *cached;
    // The lookup's result is cached even when it is a null icon, so each identifier reaches the
    // platform at most once.
    return *m_appIcons.insert(bundleIdentifier, m_appIconLookup(bundleIdentifier));
}
