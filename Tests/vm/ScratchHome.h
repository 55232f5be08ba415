#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

// A home and data folder of its own for one jumplet: one binding, Caps Lock + J, whose desktop entry writes a
// marker file, and the preferences that skip the onboarding, tap to Escape and double tap for Caps Lock.
class ScratchHome {
public:
    static inline const std::string markerApplication = "org.jumplet.VmMarker";
    static inline const std::string bindingID = "6A0E2C4B-1D2F-4A5B-9C8D-0E1F2A3B4C5D";

    // Makes the folder afresh, with its files owned by owner.
    ScratchHome(std::filesystem::path folder, uid_t owner);

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path marker() const { return m_folder / "marker"; }
    // The binding's count in jumps.json; 0 when there is none.
    int jumps() const;

private:
    std::filesystem::path m_folder;
};
