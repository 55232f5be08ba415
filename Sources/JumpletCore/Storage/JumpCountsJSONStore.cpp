/*
 * Stores jump counts as one JSON object that maps string keys to integers, for example {"a" : 3}.
 * load reads the file through JSONFile::read with fromJson as the decoder, and save writes what
 * toJson builds. The store keeps no counts in memory, so each call works on the whole file.
 */
#include "JumpCountsJSONStore.h"

#include "JSONFile.h"
#include "Model/JsonRead.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcJumpCountsJSONStore, "JumpCountsJSONStore")

JumpCountsJSONStore::JumpCountsJSONStore(const QString& fileURL) : m_fileURL(fileURL) {}

JumpCounts JumpCountsJSONStore::load()
{
    if (!QFileInfo::exists(m_fileURL))
        return {};
    try {
        // A decoder result of nullopt comes back as JSONFile::Error, so format failures and read
        // failures take the same path.
        return JSONFile::read(m_fileURL, fromJson);
    } catch (const JSONFile::Error& error) {
        qCCritical(lcJumpCountsJSONStore).noquote()
            << u"could not read jump counts, moving the file aside: %1"_s.arg(error.description());
        // A failure leaves the file where it is, to be read and moved aside at the next load.
        JSONFile::moveAside(m_fileURL);
        // Either way the caller starts from no counts; the old counts survive only in the file
        // moved aside.
        return {};
    }
}

bool JumpCountsJSONStore::save(const JumpCounts& counts)
{
    try {
        // The whole map is written each time, replacing the file atomically or leaving it as it
        // was.
        JSONFile::write(toJson(counts), m_fileURL);
        return true;
    } catch (const JSONFile::Error& error) {
        qCCritical(lcJumpCountsJSONStore).noquote()
            << u"could not save jump counts: %1"_s.arg(error.description());
        return false;
    }
}

std::optional<JumpCounts> JumpCountsJSONStore::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    JumpCounts counts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One non-integer value refuses the whole object rather than dropping only that entry.
        const auto count = JsonRead::integer(it.value());
        if (!count)
            return std::nullopt;
        counts.insert(it.key(), *count);
    }
    return counts;
}

QJsonObject JumpCountsJSONStore::toJson(const JumpCounts& counts)
{
    QJsonObject object;
    // Keys are written as they are; their sorted order in the file comes from JSONFile::encode.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}
