/*
 * Turns the on/off switch into a register or unregister call on the main app, and reads the switch
 * back as its status being enabled.
 */
#include "LoginItem.h"

#include "ServiceManagement.h"

std::optional<QString> LoginItem::set(ServiceManagement& service, bool enabled)
{
    return enabled ? service.registerMainApp() : service.unregisterMainApp();
}

bool LoginItem::isEnabled(ServiceManagement& service)
{
    return service.mainAppStatus() == ServiceManagement::Status::enabled;
}
