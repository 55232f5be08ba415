/*
 * Builds each input piece on the real system: devices open as libevdev wrappers, the virtual
 * keyboard is made on the configured uinput path with the engine's name, vendor and product, and
 * each monitor call returns a new udev monitor.
 */
#include "LinuxInputSystem.h"

#include "EvdevHyperKeyEngine.h"
#include "LibevdevInputDevice.h"
#include "Udev/UdevKeyboardMonitor.h"
#include "UinputVirtualKeyboard.h"

LinuxInputSystem::LinuxInputSystem(QString uinputPath) : m_uinputPath(std::move(uinputPath)) {}

std::unique_ptr<InputDevice> LinuxInputSystem::open(const QString& devicePath)
{
    return LibevdevInputDevice::open(devicePath);
}

std::unique_ptr<VirtualKeyboard> LinuxInputSystem::createVirtualKeyboard(const KeySet& keys)
{
    return UinputVirtualKeyboard::create(m_uinputPath, EvdevHyperKeyEngine::virtualKeyboardName,
                                         EvdevHyperKeyEngine::virtualKeyboardVendor,
                                         EvdevHyperKeyEngine::virtualKeyboardProduct, keys);
}

std::unique_ptr<KeyboardMonitor> LinuxInputSystem::monitor()
{
    return std::make_unique<UdevKeyboardMonitor>();
}
