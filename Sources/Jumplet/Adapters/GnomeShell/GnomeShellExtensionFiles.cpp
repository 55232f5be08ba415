/*
 * Builds the extension's files from the program's Qt resources, finds an installed copy, and
 * installs a per-user copy. The shell's major version picks the entry point and decides whether
 * the shared script keeps its export keywords. Installation writes through NoFollowFile and skips
 * files whose bytes already match, so repeated installs leave unchanged files untouched.
 */
#include "GnomeShellExtensionFiles.h"

#include "Storage/NoFollowFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace GnomeShellExtensionFiles {

namespace {

// Shells from this major version on load the extension as ES modules.
constexpr int firstModuleShell = 45;
const QString resourceFolder = u":/gnome-shell/jumplet@jumplet.github.io/"_s;

QByteArray resource(const QString& name)
{
    QFile file(resourceFolder + name);
    // A resource that cannot be opened yields empty bytes, which installForUser reports as
    // missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shared code declares its top-level names "export var", which the legacy importer of GNOME 43 and 44
// reads as plain var declarations once the keyword is gone.
QByteArray asLegacyScript(const QByteArray& module)
{
    // Removes "export " only at the start of a line; MultilineOption makes ^ match after each
    // newline.
    static const QRegularExpression exportKeyword(u"^export "_s, QRegularExpression::MultilineOption);
    return QString::fromUtf8(module).remove(exportKeyword).toUtf8();
}

} // namespace

QList<File> forShell(int shellMajorVersion)
{
    // Version 44 gives extension-legacy.js and a stripped jumplet.js; 45 or later gives both files
    // as stored.
    const bool modules = shellMajorVersion >= firstModuleShell;
    const QByteArray shared = resource(u"jumplet.js"_s);
    return {{u"metadata.json"_s, resource(u"metadata.json"_s)},
            {u"extension.js"_s, resource(modules ? u"extension.js"_s : u"extension-legacy.js"_s)},
            {u"jumplet.js"_s, modules ? shared : asLegacyScript(shared)},
            {u"stylesheet.css"_s, resource(u"stylesheet.css"_s)},
            {u"icons/jumplet-symbolic.svg"_s, resource(u"icons/jumplet-symbolic.svg"_s)}};
}

QString installedFolder(const QStringList& applicationFolders)
{
    for (const QString& applications : applicationFolders) {
        // The parent of each applications folder is its data folder, so /usr/share/applications
        // leads to /usr/share/gnome-shell/extensions/ plus the uuid.
        const QString folder = QDir(QFileInfo(applications).path())
                                   .filePath(u"gnome-shell/extensions/"_s + QString::fromLatin1(uuid));
        // A folder counts only if its metadata.json is a regular file; the first match in the
        // given order wins.
        if (QFileInfo(QDir(folder).filePath(u"metadata.json"_s)).isFile())
            return folder;
    }
    return {};
}

std::optional<QString> installForUser(const QString& dataHome, int shellMajorVersion)
{
    const QString folder = QDir(dataHome).filePath(u"gnome-shell/extensions/"_s + QString::fromLatin1(uuid));
    // The icons folder is made before writing because one of the files goes into it.
    if (auto failure = NoFollowFile::makeFolder(QDir(folder).filePath(u"icons"_s)))
        return failure;
    for (const File& file : forShell(shellMajorVersion)) {
        if (file.bytes.isEmpty())
            return u"the program lacks the extension's %1"_s.arg(file.name);
        const QString path = QDir(folder).filePath(file.name);
        // A file whose current bytes equal the new ones is skipped; anything else, including a
        // failed read, is rewritten.
        const auto existing = NoFollowFile::read(path, file.bytes.size() + 1);
        if (const auto* bytes = std::get_if<QByteArray>(&existing); bytes && *bytes == file.bytes)
            continue;
        if (auto failure = NoFollowFile::write(path, file.bytes))
            return failure;
    }
    return std::nullopt;
}

} // namespace GnomeShellExtensionFiles
