#pragma once

#include "InputDevice.h"

#include <memory>

struct libevdev;

// An event device read through libevdev, which also restores the key state after the kernel dropped events.
class LibevdevInputDevice : public InputDevice {
public:
    // Null when the device cannot be opened or is no event device.
    static std::unique_ptr<LibevdevInputDevice> open(const QString& path);
    ~LibevdevInputDevice() override;

    int descriptor() const override { return m_descriptor; }
    QString name() const override;
    quint16 vendor() const override;
    quint16 product() const override;
    bool hasKey(quint16 code) const override;
    bool hasPointerAxes() const override;
    bool isKeyDown(quint16 code) const override;
    bool setGrabbed(bool grabbed) override;
    ReadResult read(input_event& event) override;
    void setLed(quint16 led, bool on) override;

private:
    LibevdevInputDevice(int descriptor, libevdev* device);

    int m_descriptor;
    libevdev* m_device;
    bool m_isResynchronising = false;
};
