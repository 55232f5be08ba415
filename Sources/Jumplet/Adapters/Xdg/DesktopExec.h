#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// An entry's Exec line taken apart into the program and its arguments, by the format's own quoting rules
// rather than a shell's: arguments are quoted whole in double quotes, inside which only \" \` \$ and \\ are
// escapes, and the characters a shell would act on must be quoted.
namespace DesktopExec {

// What the field codes %i, %c and %k stand for.
struct Fields {
    QString icon;
    QString translatedName;
    QString entryPath;
};

// The program first, then its arguments, with no files or URLs to open; nothing when the line is malformed
// (an unbalanced quote, a reserved character unquoted, an unknown field code or one inside quotes, no
// program).
std::optional<QStringList> arguments(const QString& exec, const Fields& fields);

} // namespace DesktopExec
