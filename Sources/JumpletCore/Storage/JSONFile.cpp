#include "JSONFile.h"

#include "NoFollowFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void appendString(QByteArray& out, const QString& text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (uchar(c) < 0x20)
                out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void appendNumber(QByteArray& out, const QJsonValue& value)
{
    // An integer is written digit for digit over the whole 64-bit range; two fallbacks tell it from a value
    // that does not convert.
    const qint64 integer = value.toInteger(0);
    if (integer == value.toInteger(1)) {
        out += QByteArray::number(integer);
        return;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number))
        throw JSONFile::Error(u"a number that JSON cannot hold"_s);
    out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The order of the macOS encoder's sorted keys: runs of digits by value, letters regardless of case, then
// code units to break ties.
bool keyLessThan(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && isDigit(a[i]))
                ++i;
            while (j < b.size() && isDigit(b[j]))
                ++j;
            // Compare the values without leading zeros, longer run of significant digits first.
            QStringView runA = QStringView(a).sliced(startA, i - startA);
            QStringView runB = QStringView(b).sliced(startB, j - startB);
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.sliced(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.sliced(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            if (const int order = runA.compare(runB); order != 0)
                return order < 0;
            continue;
        }
        const QChar foldedA = a[i].toCaseFolded();
        const QChar foldedB = b[j].toCaseFolded();
        if (foldedA != foldedB)
            return foldedA < foldedB;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;
}

void appendIndent(QByteArray& out, int depth)
{
    out += QByteArray(depth * 2, ' ');
}

void appendValue(QByteArray& out, const QJsonValue& value, int depth)
{
    switch (value.type()) {
    case QJsonValue::Null:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        appendNumber(out, value);
        break;
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += "[\n";
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ",\n";
            appendIndent(out, depth + 1);
            appendValue(out, array.at(i), depth + 1);
        }
        out += '\n';
        appendIndent(out, depth);
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QStringList keys = object.keys();
        std::sort(keys.begin(), keys.end(), keyLessThan);
        out += "{\n";
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i > 0)
                out += ",\n";
            appendIndent(out, depth + 1);
            appendString(out, keys.at(i));
            out += " : ";
            appendValue(out, object.value(keys.at(i)), depth + 1);
        }
        out += '\n';
        appendIndent(out, depth);
        out += '}';
        break;
    }
    case QJsonValue::Undefined:
        throw JSONFile::Error(u"an undefined value cannot be encoded"_s);
    }
}

// A lone surrogate escape ("\ud800") parses into text that UTF-8 cannot hold: a write would store "?" in its
// place, something other than what was read, and a binding file would be rewritten at each save. It reads as
// the replacement character instead, which a write keeps.
QString wellFormed(const QString& text)
{
    if (QStringView(text).isValidUtf16())
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else {
            result += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return result;
}

QJsonValue withWellFormedText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return wellFormed(value.toString());
    case QJsonValue::Array: {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(withWellFormedText(element));
        return array;
    }
    case QJsonValue::Object: {
        QJsonObject object;
        const QJsonObject source = value.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(wellFormed(it.key()), withWellFormedText(it.value()));
        return object;
    }
    default:
        return value;
    }
}

// The program's folders hold only real folders: a file reached through a linked one would lie anywhere.
void refuseLinkedFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (NoFollowFile::isLink(folder))
        throw JSONFile::Error(u"the folder \u201C%1\u201D is a link, which is never followed"_s.arg(folder));
}

QByteArray bytesOf(const QString& path, NoFollowFile::Origin origin)
{
    auto bytes = NoFollowFile::read(path, JSONFile::maxSize, origin);
    if (const auto* failure = std::get_if<NoFollowFile::ReadFailure>(&bytes)) {
        if (failure->tooLargeSize)
            throw JSONFile::TooLarge(*failure->tooLargeSize);
        throw JSONFile::Error(failure->reason);
    }
    return std::get<QByteArray>(std::move(bytes));
}

} // namespace

JSONFile::Error::Error(QString description)
    : m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

JSONFile::TooLarge::TooLarge(qint64 size) : Error(u"TooLarge(size: %1)"_s.arg(size)), m_size(size) {}

QByteArray JSONFile::data(const QString& path)
{
    refuseLinkedFolder(path);
    return bytesOf(path, NoFollowFile::Origin::ownFolder);
}

QByteArray JSONFile::chosenFileData(const QString& path)
{
    return bytesOf(path, NoFollowFile::Origin::chosenByUser);
}

QJsonValue JSONFile::parse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw Error(u"not valid JSON: %1 at offset %2"_s.arg(error.errorString()).arg(error.offset));
    const QJsonValue root = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // Surrogates can only come from escapes; the scan spares the rebuild to every other file.
    if (bytes.contains("\\ud") || bytes.contains("\\uD"))
        return withWellFormedText(root);
    return root;
}

QByteArray JSONFile::encode(const QJsonValue& value)
{
    QByteArray out;
    appendValue(out, value, 0);
    return out;
}

void JSONFile::write(const QJsonValue& value, const QString& path)
{
    const QByteArray bytes = encode(value);
    // Never write what the readers would refuse.
    if (bytes.size() > maxSize)
        throw TooLarge(bytes.size());
    if (auto failure = NoFollowFile::makeFolder(QFileInfo(path).absolutePath()))
        throw Error(*failure);
    if (auto failure = NoFollowFile::write(path, bytes))
        throw Error(*failure);
}

void JSONFile::remove(const QString& path)
{
    refuseLinkedFolder(path);
    if (auto failure = NoFollowFile::remove(path))
        throw Error(*failure);
}

std::optional<QString> JSONFile::moveAside(const QString& path)
{
    const QFileInfo info(path);
    if (NoFollowFile::isLink(info.absolutePath()))
        return std::nullopt;
    const QString stem = info.completeBaseName() + u".corrupt-%1"_s.arg(QDateTime::currentSecsSinceEpoch());
    QString aside = info.dir().filePath(stem + u".json"_s);
    for (int number = 2; NoFollowFile::exists(aside); ++number)
        aside = info.dir().filePath(stem + u"-%1.json"_s.arg(number));
    // Only the name moves: a link goes aside as a link, and what it points to is left alone.
    if (NoFollowFile::rename(path, aside))
        return std::nullopt;
    return aside;
}

bool JSONFile::isAwaitingDownload(const QString& path)
{
    // No cloud drive here reports a download status or takes download requests: the placeholder is all.
    const QFileInfo info(path);
    return QFileInfo::exists(info.dir().filePath(u"."_s + info.fileName() + u".icloud"_s));
}
