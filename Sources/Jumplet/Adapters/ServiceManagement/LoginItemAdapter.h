#pragma once

#include "Ports/LoginItemPort.h"

class ServiceManagement;

// The login item of macOS: this application registered with the service management framework.
class LoginItemAdapter : public LoginItemPort {
public:
    explicit LoginItemAdapter(ServiceManagement& service) : m_service(service) {}

    bool isEnabled() const override;
    std::optional<QString> set(bool enabled) const override;

private:
    ServiceManagement& m_service;
};
