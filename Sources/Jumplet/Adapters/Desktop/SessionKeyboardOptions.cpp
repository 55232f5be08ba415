/*
 * Collects the session's XKB options from each source the environment says applies: gsettings on
 * GNOME, kxkbrc on KDE, XKB_DEFAULT_OPTIONS, and setxkbmap -query on X11. Sources are merged in
 * that order with duplicates removed, so the first occurrence keeps its place. External programs
 * run through the injected ProcessRunner, and one that exits with a nonzero status contributes
 * nothing.
 */
#include "SessionKeyboardOptions.h"

#include "ProcessRunner.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Splits on commas, trims each piece and drops blank ones, so " caps:escape, ,ctrl:nocaps" yields
// caps:escape and ctrl:nocaps.
QStringList splitCommaList(const QString& text)
{
    QStringList options;
    for (const QString& option : text.split(u',', Qt::SkipEmptyParts)) {
        if (!option.trimmed().isEmpty())
            options.append(option.trimmed());
    }
    return options;
}

} // namespace

SessionKeyboardOptions::SessionKeyboardOptions(ProcessRunner& runner, QProcessEnvironment environment)
    : m_runner(runner), m_environment(std::move(environment))
{
}

QStringList SessionKeyboardOptions::read() const
{
    const QStringList desktops =
        m_environment.value(u"XDG_CURRENT_DESKTOP"_s).split(u':', Qt::SkipEmptyParts);
    QStringList options;
    if (desktops.contains(u"GNOME"_s, Qt::CaseInsensitive))
        options += readGnome();
    if (desktops.contains(u"KDE"_s, Qt::CaseInsensitive))
        options += readKde();
    options += splitCommaList(m_environment.value(u"XKB_DEFAULT_OPTIONS"_s));
    // The X server is queried only when DISPLAY is set and the session does not declare itself
    // wayland.
    if (!m_environment.value(u"DISPLAY"_s).isEmpty() &&
        m_environment.value(u"XDG_SESSION_TYPE"_s) != u"wayland")
        options += readX11();
    options.removeDuplicates();
    return options;
}

QStringList SessionKeyboardOptions::readGnome() const
{
    const ProcessRunner::Result result =
        m_runner.run(u"gsettings"_s, {u"get"_s, u"org.gnome.desktop.input-sources"_s, u"xkb-options"_s},
                     ProcessRunner::Output::capture);
    return result.exitStatus == 0 ? parseGSettingsList(result.standardOutput) : QStringList();
}

QStringList SessionKeyboardOptions::readKde() const
{
    // Falls back to $HOME/.config when XDG_CONFIG_HOME is unset or empty.
    QString configHome = m_environment.value(u"XDG_CONFIG_HOME"_s);
    if (configHome.isEmpty())
        configHome = m_environment.value(u"HOME"_s) + u"/.config"_s;
    const QSettings settings(QDir(configHome).filePath(u"kxkbrc"_s), QSettings::IniFormat);
    // QSettings reads an unquoted value with commas as a list.
    const QVariant value = settings.value(u"Layout/Options"_s);
    // Joining a list back with commas undoes that split, so both forms reach splitCommaList as one
    // string.
    return splitCommaList(value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                                   : value.toString());
}

QStringList SessionKeyboardOptions::readX11() const
{
    const ProcessRunner::Result result =
        m_runner.run(u"setxkbmap"_s, {u"-query"_s}, ProcessRunner::Output::capture);
    return result.exitStatus == 0 ? parseSetxkbmapQuery(result.standardOutput) : QStringList();
}

QStringList SessionKeyboardOptions::parseGSettingsList(const QByteArray& output)
{
    // Captures the text between single quotes, allowing backslash-escaped characters inside and
    // keeping the escapes as written. The empty form "@as []" has no quotes and so gives an empty
    // list.
    static const QRegularExpression quoted(u"'((?:[^'\\\\]|\\\\.)*)'"_s);
    QStringList options;
    for (const QRegularExpressionMatch& match : quoted.globalMatch(QString::fromUtf8(output)))
        options.append(match.captured(1));
    return options;
}

QStringList SessionKeyboardOptions::parseSetxkbmapQuery(const QByteArray& output)
{
    for (const QByteArray& line : output.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        // The first options: line wins. mid(8) skips the eight-character prefix, so "options:
        // caps:escape" yields caps:escape after trimming.
        if (text.startsWith(u"options:"))
            return splitCommaList(text.mid(8));
    }
    return {};
}
