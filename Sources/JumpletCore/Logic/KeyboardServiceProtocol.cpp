/*
 * Parses and writes the text lines of the keyboard service protocol. Parsing splits a line into
 * words, checks the verb and the exact word count, and reads each argument through strict helpers,
 * so each value has only one accepted spelling; any deviation gives nullopt. Client lines are
 * built as QByteArray. Service lines are written with memcpy and to_chars into the fixed buffer,
 * and serviceLine copies them into a QByteArray. The errorNames table serves the error verb in
 * both directions.
 */
#include "KeyboardServiceProtocol.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace KeyboardServiceProtocol {

namespace {

// Seven entries, one for each ServiceError value, each paired with its word on the wire;
// parseServiceLine searches the table by name and formatServiceLine by value.
constexpr std::array<std::pair<ServiceError, const char*>, 7> errorNames = {{
    {ServiceError::unsupportedVersion, "unsupported-version"},
    {ServiceError::malformedMessage, "malformed-message"},
    {ServiceError::notTheActiveUser, "not-the-active-user"},
    {ServiceError::anotherClientIsServed, "another-client-is-served"},
    {ServiceError::noSessionManager, "no-session-manager"},
    {ServiceError::noKeyboardAccess, "no-keyboard-access"},
    {ServiceError::sessionEnded, "session-ended"},
}};

// Words split at single spaces; an empty word (two spaces, a leading or trailing one) makes the line invalid.
std::optional<QList<QByteArrayView>> words(QByteArrayView line)
{
    // maxLineLength counts the newline, which is already stripped here, so the text itself must be
    // shorter than it.
    if (line.isEmpty() || line.size() >= maxLineLength)
        return std::nullopt;
    QList<QByteArrayView> result;
    qsizetype start = 0;
    // Runs one past the end so that the last word is closed by the same test as a space. For
    // example, "a b" yields words at 0..1 and 2..3, while "a  b" reaches index == start at the
    // second space and fails.
    for (qsizetype index = 0; index <= line.size(); ++index) {
        if (index < line.size() && line[index] != ' ')
            continue;
        if (index == start)
            return std::nullopt;
        result.append(line.sliced(start, index - start));
        start = index + 1;
    }
    return result;
}

// Decimal digits without a sign or a leading zero, at most maximum.
std::optional<int> number(QByteArrayView word, int maximum)
{
    // At most five digits keeps the value below 100000, far from int overflow; a lone "0" is
    // accepted, but "07" is not.
    if (word.isEmpty() || word.size() > 5 || (word.size() > 1 && word[0] == '0'))
        return std::nullopt;
    int value = 0;
    for (const char digit : word) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    if (value > maximum)
        return std::nullopt;
    return value;
}

std::optional<bool> flag(QByteArrayView word)
{
    if (word == "0")
        return false;
    if (word == "1")
        return true;
    return std::nullopt;
}

std::optional<PhysicalKeyCode> keyCode(QByteArrayView word)
{
    const std::optional<int> value = number(word, std::numeric_limits<PhysicalKeyCode>::max());
    return value ? std::optional(PhysicalKeyCode(*value)) : std::nullopt;
}

// A key code, or "-" for none.
std::optional<std::optional<PhysicalKeyCode>> optionalKeyCode(QByteArrayView word)
{
    // An engaged optional that holds an empty one means "no key"; the outer nullopt means the word
    // was invalid.
    if (word == "-")
        return std::optional<PhysicalKeyCode>();
    const std::optional<PhysicalKeyCode> code = keyCode(word);
    if (!code)
        return std::nullopt;
    return code;
}

std::optional<ClientMessage> parseSettings(const QList<QByteArrayView>& words)
{
    if (words.size() != 5)
        return std::nullopt;
    const std::optional<bool> trigger = flag(words[1]);
    const std::optional<bool> escape = flag(words[2]);
    const std::optional<bool> doubleTap = flag(words[3]);
    const std::optional<int> interval = number(words[4], maxDoubleTapIntervalMs);
    // A zero interval is rejected as well, so the accepted interval runs from 1 to
    // maxDoubleTapIntervalMs.
    if (!trigger || !escape || !doubleTap || !interval || *interval == 0)
        return std::nullopt;
    ClientMessage message = ClientMessage::ofKind(ClientMessage::Kind::settings);
    message.settings = {*trigger, *escape, *doubleTap, *interval};
    return message;
}

// Each key at most once, whatever its role: one key cannot perform two things.
std::optional<ClientMessage> parseBound(const QList<QByteArrayView>& words)
{
    // The verb and the two special keys take three words; the words after them, up to
    // maxBoundKeys, are ordinary bound keys.
    if (words.size() < 3 || words.size() - 3 > maxBoundKeys)
        return std::nullopt;
    const auto menu = optionalKeyCode(words[1]);
    const auto layout = optionalKeyCode(words[2]);
    if (!menu || !layout)
        return std::nullopt;
    ClientMessage message = ClientMessage::ofKind(ClientMessage::Kind::bound);
    message.bound.menuKeyCode = *menu;
    message.bound.layoutKeyCode = *layout;
    QSet<PhysicalKeyCode> seen;
    // The menu and layout keys take part in the duplicate check, so "bound 58 - 58" fails because
    // 58 is already the menu key.
    for (const std::optional<PhysicalKeyCode>& special : {*menu, *layout}) {
        if (!special)
            continue;
        if (seen.contains(*special))
            return std::nullopt;
        seen.insert(*special);
    }
    for (qsizetype index = 3; index < words.size(); ++index) {
        const std::optional<PhysicalKeyCode> code = keyCode(words[index]);
        if (!code || seen.contains(*code))
            return std::nullopt;
        seen.insert(*code);
        message.bound.keyCodes.append(*code);
    }
    return message;
}

void appendNumber(QByteArray& line, int value)
{
    line += ' ';
    line += QByteArray::number(value);
}

// Copies the text without its terminating zero and returns the new length, where the next append
// starts.
std::size_t append(ServiceLineBuffer& buffer, std::size_t length, const char* text)
{
    const std::size_t size = std::strlen(text);
    std::memcpy(buffer.data() + length, text, size);
    return length + size;
}

std::size_t appendNumber(ServiceLineBuffer& buffer, std::size_t length, int value)
{
    buffer[length++] = ' ';
    // to_chars writes the digits without a terminator; the new length is the position where it
    // stopped.
    const auto result = std::to_chars(buffer.data() + length, buffer.data() + buffer.size(), value);
    return std::size_t(result.ptr - buffer.data());
}

} // namespace

std::optional<ClientMessage> parseClientLine(QByteArrayView line)
{
    const std::optional<QList<QByteArrayView>> parts = words(line);
    if (!parts)
        return std::nullopt;
    const QByteArrayView verb = parts->first();
    const auto alone = [&](ClientMessage::Kind kind) -> std::optional<ClientMessage> {
        return parts->size() == 1 ? std::optional(ClientMessage::ofKind(kind)) : std::nullopt;
    };
    if (verb == "hello") {
        // Only the form of the version is checked here, not whether it is supported.
        const std::optional<int> version = parts->size() == 2 ? number((*parts)[1], 99999) : std::nullopt;
        if (!version)
            return std::nullopt;
        ClientMessage message = ClientMessage::ofKind(ClientMessage::Kind::hello);
        message.version = *version;
        return message;
    }
    if (verb == "settings")
        return parseSettings(*parts);
    if (verb == "bound")
        return parseBound(*parts);
    if (verb == "start")
        return alone(ClientMessage::Kind::start);
    if (verb == "toggle-caps-lock")
        return alone(ClientMessage::Kind::toggleCapsLock);
    if (verb == "stop")
        return alone(ClientMessage::Kind::stop);
    return std::nullopt;
}

std::optional<ServiceMessage> parseServiceLine(QByteArrayView line)
{
    const std::optional<QList<QByteArrayView>> parts = words(line);
    if (!parts)
        return std::nullopt;
    const QByteArrayView verb = parts->first();
    ServiceMessage message;
    // Only started and emergency-stop come without an argument; every other verb needs exactly
    // one.
    if (parts->size() == 1) {
        if (verb == "started")
            message.kind = ServiceMessage::Kind::started;
        else if (verb == "emergency-stop")
            message.kind = ServiceMessage::Kind::emergencyStop;
        else
            return std::nullopt;
        return message;
    }
    if (parts->size() != 2)
        return std::nullopt;
    const QByteArrayView argument = (*parts)[1];
    if (verb == "hello") {
        const std::optional<int> version = number(argument, 99999);
        if (!version)
            return std::nullopt;
        message.kind = ServiceMessage::Kind::hello;
        message.version = *version;
        return message;
    }
    if (verb == "held") {
        const std::optional<bool> held = flag(argument);
        if (!held)
            return std::nullopt;
        message.kind = ServiceMessage::Kind::held;
        message.isHeld = *held;
        return message;
    }
    if (verb == "perform") {
        const std::optional<PhysicalKeyCode> code = keyCode(argument);
        if (!code)
            return std::nullopt;
        message.kind = ServiceMessage::Kind::perform;
        message.keyCode = *code;
        return message;
    }
    if (verb == "error") {
        // An unknown error name makes the whole line invalid rather than mapping to some default.
        const auto found = std::find_if(errorNames.cbegin(), errorNames.cend(),
                                        [&](const auto& entry) { return argument == entry.second; });
        if (found == errorNames.cend())
            return std::nullopt;
        message.kind = ServiceMessage::Kind::error;
        message.error = found->first;
        return message;
    }
    return std::nullopt;
}

QByteArray clientLine(const ClientMessage& message)
{
    QByteArray line;
    switch (message.kind) {
    case ClientMessage::Kind::hello:
        line = "hello";
        appendNumber(line, message.version);
        break;
    case ClientMessage::Kind::settings:
        line = "settings";
        // The booleans go out as 0 or 1 through the int overload, the only spellings flag accepts.
        appendNumber(line, message.settings.capsLockIsTrigger);
        appendNumber(line, message.settings.sendsEscapeWhenTapped);
        appendNumber(line, message.settings.togglesCapsLockOnDoubleTap);
        appendNumber(line, message.settings.doubleTapIntervalMs);
        break;
    case ClientMessage::Kind::bound:
        line = "bound";
        for (const std::optional<PhysicalKeyCode>& special :
             {message.bound.menuKeyCode, message.bound.layoutKeyCode}) {
            // A missing special key is written as "-", the spelling optionalKeyCode reads back.
            if (special)
                appendNumber(line, *special);
            else
                line += " -";
        }
        for (const PhysicalKeyCode code : message.bound.keyCodes)
            appendNumber(line, code);
        break;
    case ClientMessage::Kind::start:
        line = "start";
        break;
    case ClientMessage::Kind::toggleCapsLock:
        line = "toggle-caps-lock";
        break;
    case ClientMessage::Kind::stop:
        line = "stop";
        break;
    }
    // Every client line ends in a newline, which parseClientLine expects to be removed first.
    line += '\n';
    return line;
}

std::size_t formatServiceLine(const ServiceMessage& message, ServiceLineBuffer& buffer)
{
    std::size_t length = 0;
    switch (message.kind) {
    case ServiceMessage::Kind::hello:
        // A hello with version 1 writes "hello" and then " 1", giving length 7; the newline below
        // makes it 8.
        length = appendNumber(buffer, append(buffer, 0, "hello"), message.version);
        break;
    case ServiceMessage::Kind::started:
        length = append(buffer, 0, "started");
        break;
    case ServiceMessage::Kind::held:
        length = append(buffer, 0, message.isHeld ? "held 1" : "held 0");
        break;
    case ServiceMessage::Kind::perform:
        length = appendNumber(buffer, append(buffer, 0, "perform"), message.keyCode);
        break;
    case ServiceMessage::Kind::emergencyStop:
        length = append(buffer, 0, "emergency-stop");
        break;
    case ServiceMessage::Kind::error:
        length = append(buffer, 0, "error ");
        // Appends the wire name of the matching error after "error ".
        for (const auto& [error, name] : errorNames) {
            if (error == message.error)
                length = append(buffer, length, name);
        }
        break;
    }
    // The newline follows every kind, and the returned length includes it.
    buffer[length++] = '\n';
    return length;
}

QByteArray serviceLine(const ServiceMessage& message)
{
    ServiceLineBuffer buffer;
    // Copies only the bytes written, since the rest of the buffer is not initialized.
    return QByteArray(buffer.data(), qsizetype(formatServiceLine(message, buffer)));
}

} // namespace KeyboardServiceProtocol
