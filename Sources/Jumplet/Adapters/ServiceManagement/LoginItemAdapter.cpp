/*
 * Forwards both port calls to LoginItem with the referenced service and keeps no other state.
 */
#include "LoginItemAdapter.h"

#include "LoginItem.h"

bool LoginItemAdapter::isEnabled() const
{
    return LoginItem::isEnabled(m_service);
}

std::optional<QString> LoginItemAdapter::set(bool enabled) const
{
    return LoginItem::set(m_service, enabled);
}
