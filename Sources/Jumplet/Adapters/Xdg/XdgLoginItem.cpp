#include "XdgLoginItem.h"

#include "DesktopEntry.h"
#include "Storage/NoFollowFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The program as one quoted Exec argument, then escaped again as a string value, since the reader unescapes
// the value before it splits the arguments.
QString execValue(const QString& program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted.append(u'\\');
        quoted.append(c);
        if (c == u'%')
            quoted.append(u'%');
    }
    const QString argument = u'"' + quoted + u'"';
    QString value;
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case '\\':
            value.append(u"\\\\"_s);
            break;
        case '\n':
            value.append(u"\\n"_s);
            break;
        case '\t':
            value.append(u"\\t"_s);
            break;
        case '\r':
            value.append(u"\\r"_s);
            break;
        default:
            value.append(c);
        }
    }
    return value;
}

} // namespace

XdgLoginItem::XdgLoginItem(QString desktopId, QString program, XdgEnvironment environment)
    : m_desktopId(std::move(desktopId)), m_program(std::move(program)), m_environment(std::move(environment))
{
}

QString XdgLoginItem::filePath() const
{
    return m_environment.configHome() + u"/autostart/"_s + m_desktopId + u".desktop"_s;
}

std::optional<QString> XdgLoginItem::set(bool enabled) const
{
    // The entry's name only: a link at it is replaced or deleted, never written through.
    const QString path = filePath();
    if (!enabled)
        return NoFollowFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return u"the folder %1 could not be made"_s.arg(QFileInfo(path).absolutePath());
    const QString contents = u"[Desktop Entry]\nType=Application\nName=Jumplet\nExec="_s +
                             execValue(m_program) + u"\nIcon=%1\nTerminal=false\n"_s.arg(m_desktopId);
    return NoFollowFile::write(path, contents.toUtf8());
}

bool XdgLoginItem::isEnabled() const
{
    // An entry that cannot be read starts nothing either.
    const std::optional<DesktopEntry> entry = DesktopEntry::read(filePath());
    return entry && !entry->boolean(u"Hidden"_s);
}
