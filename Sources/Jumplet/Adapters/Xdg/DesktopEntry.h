#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The [Desktop Entry] group of a desktop entry file, its values unescaped on reading. Other groups (the
// actions) are not kept.
class DesktopEntry {
public:
    // Real entries with every translation stay far below this; a larger file is refused unread.
    static constexpr qint64 maximumFileSize = 512 * 1024;

    // Nothing when the file is not a regular file, is too large, is not UTF-8, has a line that is neither a
    // comment, a group header nor a key, or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> read(const QString& path);
    static std::optional<DesktopEntry> parse(const QByteArray& contents);

    // The keys to try for a localised value, most specific first, for a messages locale such as
    // "sr_RS.UTF-8@latin"; empty for C and POSIX.
    static QStringList localeKeys(const QString& messagesLocale);

    bool contains(QStringView key) const { return raw(key) != nullptr; }
    QString string(const QString& key) const;
    // The first value found under key[locale] for the locale keys, else the value under key.
    QString localeString(const QString& key, const QStringList& localeKeys) const;
    // A ";"-separated list; "\;" stands for a semicolon inside an element.
    QStringList stringList(const QString& key) const;
    // "true", or "1" as older entries write it.
    bool boolean(const QString& key) const;

private:
    const QStringView* raw(QStringView key) const;

    // The file's text, never changed after parsing, so that copies share the buffer the views point into.
    QString m_text;
    // Keys and raw values in file order, escapes still in place, since lists unescape "\;" after splitting.
    // A list and views rather than a hash of strings: a scan reads hundreds of entries with many
    // translations each, and asks only a few keys of each.
    QList<std::pair<QStringView, QStringView>> m_values;
};
