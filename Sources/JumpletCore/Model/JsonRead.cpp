#include "JsonRead.h"

#include "Logic/CanonicalUuid.h"

std::optional<QString> JsonRead::string(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> JsonRead::integer(const QJsonValue& value, qint64 minimum, qint64 maximum)
{
    if (!value.isDouble())
        return std::nullopt;
    // The parser keeps integers exactly; a double is an integer only when it converts without loss. Two
    // different fallbacks tell a converted value from one that did not convert, without a detour through a
    // double that would round 2^63 - 1 up to 2^63.
    const qint64 exact = value.toInteger(0);
    if (exact != value.toInteger(1))
        return std::nullopt;
    return exact >= minimum && exact <= maximum ? std::optional(exact) : std::nullopt;
}

std::optional<qint64> JsonRead::integer(const QJsonObject& object, QLatin1StringView key, qint64 minimum,
                                        qint64 maximum)
{
    return integer(object.value(key), minimum, maximum);
}

std::optional<QUuid> JsonRead::uuid(const QJsonObject& object, QLatin1StringView key)
{
    const std::optional<QString> text = string(object, key);
    return text ? CanonicalUuid::parse(*text) : std::nullopt;
}
