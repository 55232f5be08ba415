#pragma once

#include <QString>
#include <QtGlobal>

struct input_event;

// One event device as the keyboard engine reads it: libevdev over the real device, a pipe in tests.
class InputDevice {
public:
    enum class ReadResult { event, empty, gone };

    virtual ~InputDevice() = default;

    // Becomes readable when events are waiting.
    virtual int descriptor() const = 0;
    virtual QString name() const = 0;
    virtual quint16 vendor() const = 0;
    virtual quint16 product() const = 0;
    virtual bool hasKey(quint16 code) const = 0;
    // Relative or absolute axes: a pointer shares the device.
    virtual bool hasPointerAxes() const = 0;
    // As the device last reported it.
    virtual bool isKeyDown(quint16 code) const = 0;
    virtual bool setGrabbed(bool grabbed) = 0;
    // The next event without blocking. Events lost to an overflowing kernel buffer come back as the key
    // changes that restore a true state.
    virtual ReadResult read(input_event& event) = 0;
    virtual void setLed(quint16 led, bool on) = 0;
};
