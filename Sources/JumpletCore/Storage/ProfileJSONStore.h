#pragma once

#include "Ports/ProfileStorePort.h"

// The profiles file. A missing file is replaced by the default state: one default profile, active. An
// unreadable one is first moved aside to "<name>.corrupt-<unix seconds>.json"; when that fails it stays as it
// is and the default state is used without being saved.
class ProfileJSONStore : public ProfileStorePort {
public:
    explicit ProfileJSONStore(const QString& fileURL);

    ProfilesFile load(const QString& defaultProfileName) override;
    bool save(const ProfilesFile& file) override;

private:
    QString m_fileURL;
};
