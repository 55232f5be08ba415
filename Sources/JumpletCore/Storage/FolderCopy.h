#pragma once

#include <QString>

#include <optional>

// Copies a folder, or one file, so that nobody ever sees half a copy and a failure leaves everything as it
// was. Every copy of a folder the program makes goes through here.
namespace FolderCopy {

// Makes destination a copy of source. Everything below source is listed before anything is written, so a
// destination inside the source holds exactly what the source held. The copy is built in a hidden folder
// beside destination and renamed into place only once it is complete; whatever was at destination is then
// moved to keepOldAt when given, and deleted otherwise. Folders and regular files are copied; a link inside
// the source is left out (with a log line), never followed nor copied, and a pipe or a device is no data,
// which reading could block on. A source that is itself a link is copied as the folder or file it points to,
// a linked folder with its binding files alone. The source is only read. Returns why the copy failed,
// or nothing when it succeeded; after a failure source and destination are as they were.
std::optional<QString> replace(const QString& source, const QString& destination,
                               const std::optional<QString>& keepOldAt = std::nullopt);

// True when something, even a dangling link, is at path.
bool exists(const QString& path);

} // namespace FolderCopy
