/*
 * Turns a KeyBinding into a JSON object and back. DateForm picks how createdAt is written: ISO
 * 8601 text, or a number of seconds since 2001-01-01 00:00 UTC. fromJson rejects the whole object
 * when any one field is missing, has the wrong type or fails to parse.
 */
#include "KeyBinding.h"

#include "JsonRead.h"
#include "Logic/CanonicalUuid.h"
#include "Logic/Iso8601.h"

#include <QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Built once on first use and shared by both date conversions.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

QJsonValue dateToJson(const QDateTime& date, KeyBinding::DateForm form)
{
    if (form == KeyBinding::DateForm::iso8601)
        return Iso8601::format(date);
    // For example, 2001-01-01 00:00:01.5 UTC gives 1500 ms from the reference date, written as
    // 1.5.
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

std::optional<QDateTime> dateFromJson(const QJsonValue& value, KeyBinding::DateForm form)
{
    std::optional<QDateTime> date;
    if (form == KeyBinding::DateForm::iso8601) {
        if (value.isString())
            date = Iso8601::parse(value.toString());
    } else if (value.isDouble() && std::isfinite(value.toDouble())) {
        // Beyond the years any clock shows, a date is damage rather than data.
        const double seconds = value.toDouble();
        constexpr double limit = 1e11;
        // Within this bound, seconds * 1000 stays far inside the range of qint64, so the rounding
        // below cannot overflow.
        if (std::abs(seconds) <= limit)
            date = referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
    }
    // A date the binding files cannot hold would be written and then never read back.
    if (date && !Iso8601::canHold(*date))
        return std::nullopt;
    return date;
}

} // namespace

QJsonObject KeyBinding::toJson(DateForm dateForm) const
{
    return {
        {u"id"_s, CanonicalUuid::format(id)},
        {u"key"_s, key.toJson()},
        {u"bundleIdentifier"_s, bundleIdentifier},
        {u"appName"_s, appName},
        {u"createdAt"_s, dateToJson(createdAt, dateForm)},
    };
}

std::optional<KeyBinding> KeyBinding::fromJson(const QJsonObject& object, DateForm dateForm)
{
    const auto id = JsonRead::uuid(object, "id"_L1);
    const QJsonValue keyValue = object.value("key"_L1);
    const auto key = keyValue.isObject() ? BoundKey::fromJson(keyValue.toObject()) : std::nullopt;
    const auto bundleIdentifier = JsonRead::string(object, "bundleIdentifier"_L1);
    const auto appName = JsonRead::string(object, "appName"_L1);
    const auto createdAt = dateFromJson(object.value("createdAt"_L1), dateForm);
    // Every field is parsed before any is checked, so the whole binding is rejected if any one is
    // absent; the key must also be a JSON object.
    if (!id || !key || !bundleIdentifier || !appName || !createdAt)
        return std::nullopt;
    // The trailing 0 is the starting value of the last member, which the JSON does not carry.
    return KeyBinding{*id, *key, *bundleIdentifier, *appName, *createdAt, 0};
}
