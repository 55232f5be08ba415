/*
 * Turns the keyboard service client's signals into the key events a hyper key handler expects. The
 * service's held state becomes a down or an up of the hyper key's virtual code. Each performed
 * chord becomes a down followed at once by an up. The handler is set by start and cleared by stop.
 */
#include "KeyboardServiceEventTap.h"

#include "KeyboardServiceClient.h"
#include "Model/HyperKeyTrigger.h"

KeyboardServiceEventTap::KeyboardServiceEventTap(std::shared_ptr<KeyboardServiceClient> client)
    : m_client(std::move(client))
{
    connect(m_client.get(), &KeyboardServiceClient::heldChanged, this,
            [this](bool isHeld) { deliver(HyperKeyTrigger::virtualKeyCode, isHeld); });
    // A chord arrives as one message, so the handler gets a press and a release back to back, like
    // a tap of that key.
    connect(m_client.get(), &KeyboardServiceClient::performed, this, [this](PhysicalKeyCode keyCode) {
        deliver(keyCode, true);
        deliver(keyCode, false);
    });
    connect(m_client.get(), &KeyboardServiceClient::emergencyStopped, this, [this] {
        if (m_emergencyStopHandler)
            m_emergencyStopHandler();
    });
}

bool KeyboardServiceEventTap::start(Handler handler)
{
    m_handler = std::move(handler);
    // The handler is in place before the client starts, so a signal the client emits while
    // starting already finds it; on failure the handler is dropped again.
    if (m_client->start())
        return true;
    m_handler = nullptr;
    return false;
}

void KeyboardServiceEventTap::stop()
{
    // The release of a held hyper key still reaches the handler, so the model does not stay held.
    m_client->stop();
    m_handler = nullptr;
}

bool KeyboardServiceEventTap::isRunning() const
{
    return m_client->isRunning();
}

void KeyboardServiceEventTap::setEmergencyStopHandler(std::function<void()> handler)
{
    m_emergencyStopHandler = std::move(handler);
}

void KeyboardServiceEventTap::deliver(PhysicalKeyCode keyCode, bool isDown)
{
    if (m_handler)
        m_handler(RawKeyEvent{keyCode, isDown ? RawKeyEventKind::keyDown : RawKeyEventKind::keyUp, false});
}
