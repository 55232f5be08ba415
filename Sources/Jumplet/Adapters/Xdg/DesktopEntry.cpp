/*
 * Reads a desktop entry file, checks its structure and keeps only the keys and raw values of the
 * [Desktop Entry] group, as views into the decoded text. read checks the file's type and size,
 * then passes the bytes to parse. parse decodes UTF-8, checks each line and refuses the whole file
 * on the first bad line or on a second main group. Every getter finds its value through raw, which
 * returns the first matching key, and unescapes only the value asked for. localeKeys builds the
 * order of fallbacks that localeString then tries.
 */
#include "DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString mainGroup = u"Desktop Entry"_s;

// Unescapes a raw value; as a list it is split at each ";" that is not escaped, and a final empty element
// (the usual trailing ";") is dropped. Unknown escapes stay as written, which is what a sloppy "\$" meant.
QStringList unescape(QStringView raw, bool asList)
{
    QStringList elements;
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == u';' && asList) {
            elements.append(current);
            current.clear();
            continue;
        }
        // A backslash as the very last character has nothing to escape, so it is kept as written.
        if (c != u'\\' || i + 1 == raw.size()) {
            current.append(c);
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's':
            current.append(u' ');
            break;
        case 'n':
            current.append(u'\n');
            break;
        case 't':
            current.append(u'\t');
            break;
        case 'r':
            current.append(u'\r');
            break;
        case '\\':
            current.append(u'\\');
            break;
        // Only a list treats "\;" as an escape. For a plain string, "a\;b" falls through and stays
        // "a\;b".
        case ';':
            if (asList) {
                current.append(u';');
                break;
            }
            [[fallthrough]];
        default:
            current.append(c).append(next);
        }
    }
    // A plain string always yields exactly one element, even an empty one, which string relies on
    // when it takes constFirst. For a list, "a\;b;c;" yields "a;b" and "c", and the empty element
    // after the last ";" is dropped.
    if (!asList || !current.isEmpty())
        elements.append(current);
    return elements;
}

bool isKeyCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
}

// Name or Name[locale]: letters, digits and "-", the locale being what locale names are made of.
bool isValidKey(QStringView key)
{
    qsizetype i = 0;
    while (i < key.size() && isKeyCharacter(key.at(i)))
        ++i;
    if (i == 0)
        return false;
    if (i == key.size())
        return true;
    // At least one character must sit between the brackets. For "Name[]", i is 4 and the size is
    // 6, so 6 − 4 = 2 < 3 and the key is refused.
    if (key.at(i) != u'[' || !key.endsWith(u']') || key.size() - i < 3)
        return false;
    const QStringView locale = key.sliced(i + 1, key.size() - i - 2);
    return std::all_of(locale.begin(), locale.end(),
                       [](QChar c) { return isKeyCharacter(c) || c == u'_' || c == u'.' || c == u'@'; });
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString& path)
{
    // A fifo or a device under an entry's name would block the read or never end.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads one byte past the limit, so a file that grew after the size check is still refused.
    const QByteArray contents = file.read(maximumFileSize + 1);
    if (contents.size() > maximumFileSize)
        return std::nullopt;
    return parse(contents);
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& contents)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    DesktopEntry entry;
    entry.m_text = decoder(contents);
    if (decoder.hasError())
        return std::nullopt;

    bool inMainGroup = false;
    bool sawMainGroup = false;
    bool sawAnyGroup = false;
    for (QStringView line : QStringView(entry.m_text).split(u'\n')) {
        // Splitting at "\n" and then dropping a trailing "\r" accepts both LF and CRLF line
        // endings.
        if (line.endsWith(u'\r'))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return std::nullopt;
            // "[]" gives an empty group name, which is accepted as a group other than the main
            // one.
            const QStringView group = line.sliced(1, line.size() - 2);
            if (group.contains(u'[') || group.contains(u']'))
                return std::nullopt;
            inMainGroup = group == mainGroup;
            if (inMainGroup && sawMainGroup)
                return std::nullopt;
            sawMainGroup = sawMainGroup || inMainGroup;
            sawAnyGroup = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A key line before any group header refuses the file. Keys in other groups are still
        // checked but not stored.
        if (!sawAnyGroup || equals < 0)
            return std::nullopt;
        const QStringView key = line.first(equals).trimmed();
        if (!isValidKey(key))
            return std::nullopt;
        if (inMainGroup)
            entry.m_values.append({key, line.sliced(equals + 1).trimmed()});
    }
    if (!sawMainGroup)
        return std::nullopt;
    return entry;
}

QStringList DesktopEntry::localeKeys(const QString& messagesLocale)
{
    // lang_COUNTRY.ENCODING@MODIFIER, where all but lang are optional and the encoding plays no part.
    static const QRegularExpression pattern(u"^([^_.@]+)(?:_([^.@]+))?(?:\\.[^@]*)?(?:@(.+))?$"_s);
    const QRegularExpressionMatch match = pattern.match(messagesLocale);
    // The locale is refused whenever lang is C or POSIX, so "C.UTF-8" also gives no keys.
    if (!match.hasMatch() || match.captured(1) == "C"_L1 || match.captured(1) == "POSIX"_L1)
        return {};
    const QString lang = match.captured(1);
    const QString country = match.captured(2);
    const QString modifier = match.captured(3);
    QStringList keys;
    // For "sr_RS.UTF-8@latin" the keys come out as sr_RS@latin, sr_RS, sr@latin, sr. The encoding
    // is dropped from all of them.
    if (!country.isEmpty() && !modifier.isEmpty())
        keys.append(lang + u'_' + country + u'@' + modifier);
    if (!country.isEmpty())
        keys.append(lang + u'_' + country);
    if (!modifier.isEmpty())
        keys.append(lang + u'@' + modifier);
    keys.append(lang);
    return keys;
}

const QStringView* DesktopEntry::raw(QStringView key) const
{
    // The first of two equal keys wins; the format forbids them, so either choice is as good.
    for (const auto& [name, value] : m_values) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

QString DesktopEntry::string(const QString& key) const
{
    const QStringView* value = raw(key);
    return value ? unescape(*value, false).constFirst() : QString();
}

QString DesktopEntry::localeString(const QString& key, const QStringList& localeKeys) const
{
    for (const QString& locale : localeKeys) {
        const QString localisedKey = key + u'[' + locale + u']';
        // Only the presence of the key is checked, so an empty translated value still beats the
        // untranslated one.
        if (contains(localisedKey))
            return string(localisedKey);
    }
    return string(key);
}

QStringList DesktopEntry::stringList(const QString& key) const
{
    const QStringView* value = raw(key);
    return value ? unescape(*value, true) : QStringList();
}

bool DesktopEntry::boolean(const QString& key) const
{
    const QStringView* value = raw(key);
    // The match is exact, so "True" or "yes" read as false, as does a missing key.
    return value && (*value == "true"_L1 || *value == "1"_L1);
}
