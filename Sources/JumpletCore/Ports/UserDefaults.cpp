/*
 * Typed getters and setters over value() and setValue(). A getter returns a value only when the
 * stored QVariant holds exactly the requested type; it never converts one type into another.
 * storable() turns a value into one that these getters can read back, or into an invalid QVariant
 * when that is not possible.
 */
#include "UserDefaults.h"

namespace {

template <typename T> std::optional<T> typed(const QVariant& value)
{
    // Exact type match: a QVariant holding an int, not a qint64, gives nothing from integer().
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

} // namespace

bool UserDefaults::contains(const QString& key) const
{
    // True for a value of any type, including one that no typed getter would return.
    return value(key).isValid();
}

bool UserDefaults::boolean(const QString& key) const
{
    // An absent key and a value that is not a bool both read as false; contains() tells these
    // apart from a stored false.
    return typed<bool>(value(key)).value_or(false);
}

std::optional<qint64> UserDefaults::integer(const QString& key) const
{
    return typed<qint64>(value(key));
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    return typed<QString>(value(key));
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    return typed<QByteArray>(value(key));
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const
{
    return typed<QVariantMap>(value(key));
}

std::optional<QVariantList> UserDefaults::list(const QString& key) const
{
    return typed<QVariantList>(value(key));
}

void UserDefaults::setBoolean(const QString& key, bool value)
{
    setValue(key, value);
}

void UserDefaults::setInteger(const QString& key, qint64 value)
{
    setValue(key, value);
}

void UserDefaults::setString(const QString& key, const QString& value)
{
    setValue(key, value);
}

void UserDefaults::setData(const QString& key, const QByteArray& value)
{
    setValue(key, value);
}

void UserDefaults::setDictionary(const QString& key, const QVariantMap& value)
{
    setValue(key, value);
}

void UserDefaults::setList(const QString& key, const QVariantList& value)
{
    setValue(key, value);
}

QVariant UserDefaults::storable(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
        // Widened so that integer(), which accepts only qint64, reads it back: QVariant(int 5)
        // becomes QVariant(qint64 5).
        return QVariant(value.toLongLong());
    case QMetaType::QStringList:
        // Each string becomes a QString element, so list() can read the result back.
        return QVariant(value.toList());
    case QMetaType::QVariantMap: {
        QVariantMap result;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QVariant element = storable(it.value());
            // One element that cannot be stored makes the whole map invalid, rather than only that
            // entry being dropped.
            if (!element.isValid())
                return {};
            result.insert(it.key(), element);
        }
        return result;
    }
    case QMetaType::QVariantList: {
        QVariantList result;
        for (const QVariant& element : value.toList()) {
            const QVariant stored = storable(element);
            if (!stored.isValid())
                return {};
            result.append(stored);
        }
        return result;
    }
    default:
        // An invalid QVariant marks the value as not storable, for example a double, which no case
        // above accepts.
        return {};
    }
}
