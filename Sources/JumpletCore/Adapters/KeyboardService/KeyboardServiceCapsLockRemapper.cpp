/*
 * Adapts the Caps Lock remapper port to the keyboard service: apply and remove only set
 * capsLockIsTrigger in the client's current settings and record it, so both report success.
 */
#include "KeyboardServiceCapsLockRemapper.h"

#include "Evdev/EvdevCapsLockRemapper.h"
#include "KeyboardServiceClient.h"

KeyboardServiceCapsLockRemapper::KeyboardServiceCapsLockRemapper(
    std::shared_ptr<KeyboardServiceClient> client, KeyboardOptions keyboardOptions)
    : m_client(std::move(client)), m_keyboardOptions(std::move(keyboardOptions))
{
}

bool KeyboardServiceCapsLockRemapper::apply()
{
    setTrigger(true);
    return true;
}

bool KeyboardServiceCapsLockRemapper::remove()
{
    setTrigger(false);
    return true;
}

bool KeyboardServiceCapsLockRemapper::isCapsLockRemappedBySystem()
{
    // The session's XKB options are asked for on each call, so a changed option is seen at once.
    return EvdevCapsLockRemapper::remapsCapsLock(m_keyboardOptions());
}

bool KeyboardServiceCapsLockRemapper::toggleCapsLock()
{
    return m_client->toggleCapsLock();
}

void KeyboardServiceCapsLockRemapper::setTrigger(bool isTrigger)
{
    KeyboardServiceProtocol::TapSettings settings = m_client->settings();
    settings.capsLockIsTrigger = isTrigger;
    m_client->setSettings(settings);
    m_isApplied = isTrigger;
}
