#include "DesktopExec.h"

using namespace Qt::StringLiterals;

namespace {

// Characters that must be quoted: a shell would act on them, so an entry that leaves them bare was written
// for a shell and is refused rather than guessed at.
bool isReserved(QChar c)
{
    return u"\t\n\"'\\><~|&;$*?#()`"_s.contains(c);
}

bool endsArgument(const QString& exec, qsizetype i)
{
    return i >= exec.size() || exec.at(i) == u' ';
}

// Reads the quoted argument whose opening quote is at exec[i]; on success i is left on the closing quote.
std::optional<QString> quotedArgument(const QString& exec, qsizetype& i)
{
    QString argument;
    for (++i; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u'"')
            return argument;
        if (c == u'\\') {
            if (i + 1 == exec.size() || !u"\"`$\\"_s.contains(exec.at(i + 1)))
                return std::nullopt;
            argument.append(exec.at(++i));
        } else if (c == u'`' || c == u'$') {
            return std::nullopt;
        } else if (c == u'%') {
            // Field codes have no meaning inside quotes; only the literal percent sign is allowed there.
            if (i + 1 == exec.size() || exec.at(i + 1) != u'%')
                return std::nullopt;
            argument.append(u'%');
            ++i;
        } else {
            argument.append(c);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QStringList> DesktopExec::arguments(const QString& exec, const DesktopExec::Fields& fields)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    const auto finishArgument = [&] {
        if (inArgument)
            arguments.append(current);
        current.clear();
        inArgument = false;
    };

    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u' ') {
            finishArgument();
        } else if (c == u'"') {
            if (inArgument || !current.isEmpty())
                return std::nullopt;
            const std::optional<QString> quoted = quotedArgument(exec, i);
            if (!quoted || !endsArgument(exec, i + 1))
                return std::nullopt;
            current = *quoted;
            inArgument = true;
            finishArgument();
        } else if (c == u'%') {
            if (i + 1 == exec.size())
                return std::nullopt;
            const QChar code = exec.at(++i);
            const bool standsAlone = !inArgument && endsArgument(exec, i + 1);
            switch (code.unicode()) {
            case '%':
                current.append(u'%');
                inArgument = true;
                break;
            // Files and URLs: a jump opens none. The deprecated codes are dropped as the format asks.
            case 'f':
            case 'u':
            case 'd':
            case 'n':
            case 'v':
            case 'm':
                break;
            case 'F':
            case 'U':
            case 'D':
            case 'N':
                if (!standsAlone)
                    return std::nullopt;
                break;
            case 'i':
                if (!standsAlone)
                    return std::nullopt;
                if (!fields.icon.isEmpty())
                    arguments << u"--icon"_s << fields.icon;
                break;
            case 'c':
                current.append(fields.translatedName);
                inArgument = inArgument || !fields.translatedName.isEmpty();
                break;
            case 'k':
                current.append(fields.entryPath);
                inArgument = inArgument || !fields.entryPath.isEmpty();
                break;
            default:
                return std::nullopt;
            }
        } else if (isReserved(c)) {
            return std::nullopt;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    finishArgument();
    if (arguments.isEmpty() || arguments.constFirst().isEmpty())
        return std::nullopt;
    return arguments;
}
