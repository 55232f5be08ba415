#pragma once

#include "Model/PhysicalKeyCode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>
#include <cstddef>
#include <optional>

// The lines the keyboard service and its one client exchange over the service's socket. Every line is ASCII,
// ends in a newline and is at most maxLineLength bytes long; anything else ends the connection. The service
// tells its client only which bound key was chorded, whether the hyper key is held, and why it stopped: never
// which other keys were pressed, nor when.
namespace KeyboardServiceProtocol {

inline constexpr int version = 1;
// With the newline. Room for every key bound, each as five digits and a space.
inline constexpr qsizetype maxLineLength = 1024;
inline constexpr qsizetype maxBoundKeys = 160;
inline constexpr int maxDoubleTapIntervalMs = 5000;

struct TapSettings {
    bool capsLockIsTrigger = false;
    bool sendsEscapeWhenTapped = false;
    bool togglesCapsLockOnDoubleTap = false;
    int doubleTapIntervalMs = 500;

    friend bool operator==(const TapSettings&, const TapSettings&) = default;
};

// The keys a chord may perform. The menu and layout keys are bound keys of their own kind.
struct BoundKeys {
    QList<PhysicalKeyCode> keyCodes;
    std::optional<PhysicalKeyCode> menuKeyCode;
    std::optional<PhysicalKeyCode> layoutKeyCode;

    friend bool operator==(const BoundKeys&, const BoundKeys&) = default;
};

struct ClientMessage {
    enum class Kind { hello, settings, bound, start, toggleCapsLock, stop };

    Kind kind = Kind::hello;
    int version = 0;      // hello
    TapSettings settings; // settings
    BoundKeys bound;      // bound

    static ClientMessage ofKind(Kind kind)
    {
        ClientMessage message;
        message.kind = kind;
        return message;
    }

    friend bool operator==(const ClientMessage&, const ClientMessage&) = default;
};

// Why the service refuses or ends the connection, or could not start.
enum class ServiceError {
    unsupportedVersion,
    malformedMessage,
    notTheActiveUser,
    anotherClientIsServed,
    noSessionManager,
    noKeyboardAccess,
    sessionEnded,
};

struct ServiceMessage {
    enum class Kind { hello, started, held, perform, emergencyStop, error };

    Kind kind = Kind::hello;
    int version = 0;                                     // hello
    bool isHeld = false;                                 // held
    PhysicalKeyCode keyCode = 0;                         // perform
    ServiceError error = ServiceError::malformedMessage; // error

    static ServiceMessage ofKind(Kind kind)
    {
        ServiceMessage message;
        message.kind = kind;
        return message;
    }

    friend bool operator==(const ServiceMessage&, const ServiceMessage&) = default;
};

// A line without its newline; nullopt for anything but the one spelling a message has.
std::optional<ClientMessage> parseClientLine(QByteArrayView line);
std::optional<ServiceMessage> parseServiceLine(QByteArrayView line);

// With the newline.
QByteArray clientLine(const ClientMessage& message);

// The service writes from the keyboard's thread, so its lines are formatted into a fixed buffer without
// allocating. Returns the length, newline included.
using ServiceLineBuffer = std::array<char, 48>;
std::size_t formatServiceLine(const ServiceMessage& message, ServiceLineBuffer& buffer);
QByteArray serviceLine(const ServiceMessage& message);

} // namespace KeyboardServiceProtocol
