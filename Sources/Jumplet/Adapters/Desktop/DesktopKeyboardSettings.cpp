/*
 * Uses XDG_CURRENT_DESKTOP and SWAYSOCK to choose between two things: how to open the desktop's
 * keyboard settings, or which shell command removes some XKB options and keeps the rest. The
 * program lookup is injected, and a settings program counts only when that lookup finds it.
 */
#include "DesktopKeyboardSettings.h"

using namespace Qt::StringLiterals;

namespace {

// Quotes text for a POSIX shell. Each embedded quote closes the quoting, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'.
QString singleQuoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', u"'\\''"_s) + u'\'';
}

} // namespace

DesktopKeyboardSettings::DesktopKeyboardSettings(QProcessEnvironment environment, FindProgram findProgram)
    : m_environment(std::move(environment)), m_findProgram(std::move(findProgram))
{
}

QStringList DesktopKeyboardSettings::openCommand() const
{
    const auto installed = [this](const QStringList& command) {
        // Only the program name, the first element, is looked up. A program that is not found
        // yields an empty list, just as if the desktop had none.
        return m_findProgram(command.first()).isEmpty() ? QStringList() : command;
    };
    if (isDesktop(u"GNOME"_s))
        return installed({u"gnome-control-center"_s, u"keyboard"_s});
    if (isDesktop(u"KDE"_s))
        return installed({u"systemsettings"_s, u"kcm_keyboard"_s});
    return {};
}

QString DesktopKeyboardSettings::removalCommand(const QStringList& options, const QStringList& removed) const
{
    QStringList kept = options;
    // removeAll drops every copy of each removed option, so duplicates in options disappear as
    // well.
    for (const QString& option : removed)
        kept.removeAll(option);
    if (isDesktop(u"GNOME"_s)) {
        QStringList quoted;
        // Removing caps:escape from ctrl:nocaps and caps:escape gives xkb-options
        // "['ctrl:nocaps']"; with nothing kept it is "[]".
        for (const QString& option : std::as_const(kept))
            quoted.append(u'\'' + option + u'\'');
        return u"gsettings set org.gnome.desktop.input-sources xkb-options \"[%1]\""_s.arg(
            quoted.join(u", "_s));
    }
    // sway is checked after GNOME, so a GNOME session wins even with SWAYSOCK set. All kept
    // options travel as one comma-joined, quoted argument.
    if (!m_environment.value(u"SWAYSOCK"_s).isEmpty())
        return u"swaymsg input type:keyboard xkb_options %1"_s.arg(singleQuoted(kept.join(u',')));
    // An empty -option first clears the X server's options; the kept ones are then set again.
    QString command = u"setxkbmap -option ''"_s;
    // With nothing kept, only the clearing -option remains.
    if (!kept.isEmpty())
        command += u" -option "_s + singleQuoted(kept.join(u','));
    return command;
}

bool DesktopKeyboardSettings::isDesktop(const QString& name) const
{
    // The variable can hold several colon-separated names, such as ubuntu:GNOME; any name that
    // matches, ignoring case, counts.
    return m_environment.value(u"XDG_CURRENT_DESKTOP"_s)
        .split(u':', Qt::SkipEmptyParts)
        .contains(name, Qt::CaseInsensitive);
}
