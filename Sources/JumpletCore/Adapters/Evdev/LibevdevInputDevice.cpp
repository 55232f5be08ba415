/*
 * Wraps one Linux event device in libevdev. open tries read-write, then read-only, and passes the
 * descriptor and the libevdev handle to the private constructor; the destructor releases both. The
 * queries read libevdev's recorded device state. read never blocks: after the kernel reports
 * dropped events, m_isResynchronising switches libevdev into sync mode until the replayed state
 * changes run out.
 */
#include "LibevdevInputDevice.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

std::unique_ptr<LibevdevInputDevice> LibevdevInputDevice::open(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Writing is needed for the LEDs only: a device that can only be read still works without them.
    int descriptor = ::open(encoded.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        descriptor = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    libevdev* device = nullptr;
    // On failure no handle exists, so only the descriptor is closed; on success both pass to the
    // object.
    if (libevdev_new_from_fd(descriptor, &device) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<LibevdevInputDevice>(new LibevdevInputDevice(descriptor, device));
}

LibevdevInputDevice::LibevdevInputDevice(int descriptor, libevdev* device)
    : m_descriptor(descriptor), m_device(device)
{
}

LibevdevInputDevice::~LibevdevInputDevice()
{
    // libevdev_free does not close the descriptor, so it is closed separately afterwards.
    libevdev_free(m_device);
    ::close(m_descriptor);
}

QString LibevdevInputDevice::name() const
{
    return QString::fromUtf8(libevdev_get_name(m_device));
}

quint16 LibevdevInputDevice::vendor() const
{
    return quint16(libevdev_get_id_vendor(m_device));
}

quint16 LibevdevInputDevice::product() const
{
    return quint16(libevdev_get_id_product(m_device));
}

bool LibevdevInputDevice::hasKey(quint16 code) const
{
    return libevdev_has_event_code(m_device, EV_KEY, code) == 1;
}

bool LibevdevInputDevice::hasPointerAxes() const
{
    return libevdev_has_event_type(m_device, EV_REL) == 1 || libevdev_has_event_type(m_device, EV_ABS) == 1;
}

bool LibevdevInputDevice::isKeyDown(quint16 code) const
{
    return libevdev_get_event_value(m_device, EV_KEY, code) != 0;
}

bool LibevdevInputDevice::setGrabbed(bool grabbed)
{
    return libevdev_grab(m_device, grabbed ? LIBEVDEV_GRAB : LIBEVDEV_UNGRAB) == 0;
}

InputDevice::ReadResult LibevdevInputDevice::read(input_event& event)
{
    for (;;) {
        // Each pass reads in normal or sync mode depending on m_isResynchronising.
        const int status = libevdev_next_event(
            m_device, m_isResynchronising ? LIBEVDEV_READ_FLAG_SYNC : LIBEVDEV_READ_FLAG_NORMAL, &event);
        if (status == LIBEVDEV_READ_STATUS_SUCCESS)
            return ReadResult::event;
        if (status == LIBEVDEV_READ_STATUS_SYNC) {
            // The event is SYN_DROPPED, or one of the changes that bring the state up to date.
            if (m_isResynchronising)
                return ReadResult::event;
            // Entering sync mode here swallows the SYN_DROPPED event itself; the next pass returns
            // the first replayed change.
            m_isResynchronising = true;
            continue;
        }
        // In sync mode -EAGAIN means the replayed changes are used up: the flag clears and the
        // loop reads normal events again.
        if (status == -EAGAIN) {
            if (!m_isResynchronising)
                return ReadResult::empty;
            m_isResynchronising = false;
            continue;
        }
        // An interrupted read counts as empty so the caller can try again; any other error is
        // reported as gone.
        return status == -EINTR ? ReadResult::empty : ReadResult::gone;
    }
}

void LibevdevInputDevice::setLed(quint16 led, bool on)
{
    libevdev_kernel_set_led_value(m_device, led, on ? LIBEVDEV_LED_ON : LIBEVDEV_LED_OFF);
}
