/*
 * Builds a fresh scratch home on disk: a marker script that appends a line to the marker file, a
 * desktop entry that runs it, and preferences plus one key binding in the data folder. It also
 * creates empty folders for system data and runtime files, then hands everything to owner. jumps
 * reads back the count recorded for that binding with a plain text search rather than a JSON
 * parse.
 */
#include "ScratchHome.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

void writeFile(const std::filesystem::path& path, const std::string& contents)
{
    // Missing parent folders are created first, so any nested path can be written in one call.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when
    // writeFile returns.
    std::ofstream(path) << contents;
}

} // namespace

ScratchHome::ScratchHome(std::filesystem::path folder, uid_t owner) : m_folder(std::move(folder))
{
    // Whatever an earlier run left behind is removed, so each home starts empty.
    std::filesystem::remove_all(m_folder);
    writeFile(m_folder / "marker.sh", "#!/bin/sh\necho jumped >> " + marker().string() + "\n");
    // 0755 lets the script run even after its ownership moves to another user.
    std::filesystem::permissions(m_folder / "marker.sh", std::filesystem::perms(0755));
    writeFile(m_folder / "share/applications" / (markerApplication + ".desktop"),
              "[Desktop Entry]\nType=Application\nName=Marker\nExec=" + (m_folder / "marker.sh").string() +
                  "\n");
    writeFile(m_folder / "data/preferences.json",
              "{\n  \"hasCompletedOnboarding\" : {\n    \"bool\" : true\n  },\n"
              "  \"sendsEscapeWhenTapped\" : {\n    \"bool\" : true\n  },\n"
              "  \"togglesCapsLockOnDoubleTap\" : {\n    \"bool\" : true\n  }\n}");
    // The binding's id field is bindingID, which is the text jumps searches for.
    writeFile(m_folder / "data/bindings/38.json",
              "{\n  \"appName\" : \"Marker\",\n  \"bundleIdentifier\" : \"" + markerApplication +
                  "\",\n  \"createdAt\" : \"2026-01-01T09:30:00Z\",\n"
                  "  \"id\" : \"" +
                  bindingID +
                  "\",\n"
                  "  \"key\" : {\n    \"keyCode\" : 38,\n    \"label\" : \"J\"\n  }\n}");
    // Empty: the catalogue reads no system-wide entries.
    std::filesystem::create_directories(m_folder / "none");
    std::filesystem::create_directories(m_folder / "run");
    // The runtime folder is private to its owner (0700).
    std::filesystem::permissions(m_folder / "run", std::filesystem::perms::owner_all);
    // Every entry, and then the root folder, goes to owner as both uid and gid; chown failures are
    // ignored.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder))
        [[maybe_unused]] const int changed = ::chown(entry.path().c_str(), owner, owner);
    [[maybe_unused]] const int changed = ::chown(m_folder.c_str(), owner, owner);
}

int ScratchHome::jumps() const
{
    std::ifstream file(m_folder / "data/jumps.json");
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string counts = contents.str();
    // Finds the quoted binding id, then the first colon after it, and reads the integer that
    // follows; a missing file reads as empty and gives 0.
    const std::size_t at = counts.find('"' + bindingID + '"');
    if (at == std::string::npos)
        return 0;
    const std::size_t colon = counts.find(':', at);
    // atoi skips the spaces and stops at the first non-digit, so ` : 3,` gives 3.
    return colon == std::string::npos ? 0 : std::atoi(counts.c_str() + colon + 1);
}
