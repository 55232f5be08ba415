#pragma once

#include "InstanceProtocol.h"

#include <functional>

class AppModel;

// Carries out what a second start of Jumplet asks the running one: show the window, jump as hyper and a key
// would, or list the active profile's bindings.
class InstanceCommandHandler {
public:
    InstanceCommandHandler(AppModel& model, std::function<void()> showMainWindow);

    // request is an accepted one: it has a command.
    InstanceProtocol::Answer answer(const InstanceProtocol::Request& request);

private:
    InstanceProtocol::Answer jump(const QByteArray& key);
    InstanceProtocol::Answer list() const;

    AppModel& m_model;
    std::function<void()> m_showMainWindow;
};
