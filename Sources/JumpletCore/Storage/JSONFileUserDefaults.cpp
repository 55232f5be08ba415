/*
 * Keeps preferences as a map of keys to values in one JSON file, which is read once when the
 * object is built and rewritten whole after each change. Each value is stored as a one-member
 * object whose name gives its type, such as {"integer" : 5} or {"list" : [{"bool" : true}]}, so it
 * reads back as the same QVariant type. decodeValue reads back what encodeValue writes for bools,
 * 64-bit integers, strings, bytes, maps and lists, and decodeFile refuses the whole file when any
 * one value fails. A read failure moves the file aside and starts from no values, and a write
 * failure is only logged.
 */
#include "JSONFileUserDefaults.h"

#include "JSONFile.h"
#include "Model/JsonRead.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcJSONFileUserDefaults, "JSONFileUserDefaults")

namespace {

// Wraps each value in an object that names its type. Maps and lists recurse, so nesting of any
// depth is kept. Every type not matched above falls to the list case and is written as whatever
// toList() gives.
QJsonValue encodeValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return QJsonObject{{u"bool"_s, value.toBool()}};
    case QMetaType::LongLong:
        return QJsonObject{{u"integer"_s, value.toLongLong()}};
    case QMetaType::QString:
        return QJsonObject{{u"string"_s, value.toString()}};
    case QMetaType::QByteArray:
        // Base64 text is plain ASCII, so the Latin-1 conversion loses nothing.
        return QJsonObject{{u"data"_s, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), encodeValue(it.value()));
        return QJsonObject{{u"dictionary"_s, object}};
    }
    default: {
        QJsonArray array;
        for (const QVariant& element : value.toList())
            array.append(encodeValue(element));
        return QJsonObject{{u"list"_s, array}};
    }
    }
}

// Accepts only an object with exactly one member; a non-object reads as an empty object and fails
// the size test. The member's name must match its value's JSON type, so {"string" : 5} fails. A
// failure in any nested element fails the whole value.
std::optional<QVariant> decodeValue(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    if (object.size() != 1)
        return std::nullopt;
    const QString type = object.begin().key();
    const QJsonValue value = object.begin().value();
    if (type == "bool"_L1 && value.isBool())
        return QVariant(value.toBool());
    if (type == "integer"_L1) {
        // JsonRead::integer decides which numbers count as integers, and its nullopt fails the
        // value.
        const auto integer = JsonRead::integer(value);
        return integer ? std::optional(QVariant(*integer)) : std::nullopt;
    }
    if (type == "string"_L1 && value.isString())
        return QVariant(value.toString());
    if (type == "data"_L1 && value.isString()) {
        // Any base64 error gives nullopt rather than partly decoded bytes.
        const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? std::optional(QVariant(*decoded)) : std::nullopt;
    }
    if (type == "dictionary"_L1 && value.isObject()) {
        QVariantMap map;
        const QJsonObject elements = value.toObject();
        for (auto it = elements.begin(); it != elements.end(); ++it) {
            const auto element = decodeValue(it.value());
            if (!element)
                return std::nullopt;
            map.insert(it.key(), *element);
        }
        return QVariant(map);
    }
    if (type == "list"_L1 && value.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : value.toArray()) {
            const auto element = decodeValue(item);
            if (!element)
                return std::nullopt;
            list.append(*element);
        }
        return QVariant(list);
    }
    return std::nullopt;
}

// The file must be an object of such values. One undecodable value refuses the whole file, which
// makes JSONFile::read throw and load move the file aside.
std::optional<QHash<QString, QVariant>> decodeFile(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    QHash<QString, QVariant> values;
    const QJsonObject object = json.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto value = decodeValue(it.value());
        if (!value)
            return std::nullopt;
        values.insert(it.key(), *value);
    }
    return values;
}

} // namespace

JSONFileUserDefaults::JSONFileUserDefaults(const QString& fileURL) : m_fileURL(fileURL)
{
    // The file is read at once, so its values are ready as soon as the object exists.
    load();
}

QVariant JSONFileUserDefaults::value(const QString& key) const
{
    return m_values.value(key);
}

void JSONFileUserDefaults::setValue(const QString& key, const QVariant& value)
{
    // storable decides what can be kept. An invalid result drops the call without touching memory
    // or the file.
    const QVariant stored = storable(value);
    if (!stored.isValid())
        return;
    m_values.insert(key, stored);
    // Every change rewrites the whole file from m_values.
    write();
}

void JSONFileUserDefaults::remove(const QString& key)
{
    // Only an existing key leads to a write.
    if (m_values.remove(key))
        write();
}

void JSONFileUserDefaults::load()
{
    // A missing file means there are no preferences yet; it is not created until the first change.
    if (!QFileInfo::exists(m_fileURL))
        return;
    try {
        m_values = JSONFile::read(m_fileURL, decodeFile);
    } catch (const JSONFile::Error& error) {
        qCCritical(lcJSONFileUserDefaults).noquote()
            << u"could not read the preferences, moving the file aside: %1"_s.arg(error.description());
        // m_values keeps what it held before, and the next write stores the current values at the
        // same path.
        JSONFile::moveAside(m_fileURL);
    }
}

// A failure is only logged. The change stays in memory and reaches the file at the next successful
// write, because each write stores every value.
void JSONFileUserDefaults::write() const
{
    QJsonObject object;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        object.insert(it.key(), encodeValue(it.value()));
    try {
        JSONFile::write(object, m_fileURL);
    } catch (const JSONFile::Error& error) {
        qCCritical(lcJSONFileUserDefaults).noquote()
            << u"could not save the preferences: %1"_s.arg(error.description());
    }
}
