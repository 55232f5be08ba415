#pragma once

#include "Ports/HyperKeyEventTapPort.h"

#include <QObject>

#include <memory>

class KeyboardServiceClient;

// The keyboard hook of Linux, as the keyboard service runs it: the service grabs the keyboards and runs the
// hyper key, and tells this hook only the hyper key's hold and the bound keys chorded with it. Those reach
// the handler as the key events they stand for, so the model finds each key's action in its own table.
class KeyboardServiceEventTap : public QObject, public HyperKeyEventTapPort {
    Q_OBJECT

public:
    explicit KeyboardServiceEventTap(std::shared_ptr<KeyboardServiceClient> client);

    bool start(Handler handler) override;
    void stop() override;
    bool isRunning() const override;
    void setEmergencyStopHandler(std::function<void()> handler) override;

private:
    void deliver(PhysicalKeyCode keyCode, bool isDown);

    std::shared_ptr<KeyboardServiceClient> m_client;
    Handler m_handler;
    std::function<void()> m_emergencyStopHandler;
};
