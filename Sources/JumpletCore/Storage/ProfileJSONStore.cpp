/*
 * Loads the profiles file through JSONFile and falls back to a single default profile. It then
 * saves whatever it settled on, so the file exists afterwards. A file that reads and decodes is
 * returned as it is and never rewritten by load. A missing file, or an unreadable one once it has
 * been moved aside, is replaced by the default state.
 */
#include "ProfileJSONStore.h"

#include "JSONFile.h"

#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcProfileJSONStore, "ProfileJSONStore")

namespace {

// The default profile is both the only profile and the active one.
ProfilesFile defaultState(const QString& name)
{
    return ProfilesFile{{Profile{Profile::defaultID(), name}}, Profile::defaultID()};
}

} // namespace

ProfileJSONStore::ProfileJSONStore(const QString& fileURL) : m_fileURL(fileURL) {}

ProfilesFile ProfileJSONStore::load(const QString& defaultProfileName)
{
    const ProfilesFile state = defaultState(defaultProfileName);
    if (QFileInfo::exists(m_fileURL)) {
        try {
            // Returns at once on success, so the save below runs only for the default state.
            return JSONFile::read(m_fileURL, [](const QJsonValue& value) {
                return value.isObject() ? ProfilesFile::fromJson(value.toObject()) : std::nullopt;
            });
        } catch (const JSONFile::Error& error) {
            qCCritical(lcProfileJSONStore).noquote()
                << u"could not read profiles, starting over: %1"_s.arg(error.description());
            // The names and ids in it are the user's: start over only once they are safe beside it.
            const std::optional<QString> aside = JSONFile::moveAside(m_fileURL);
            if (!aside) {
                qCCritical(lcProfileJSONStore,
                           "could not move the unreadable profiles file aside, leaving it");
                // Returned without saving, so the unreadable file is not overwritten by the
                // default.
                return state;
            }
            qCInfo(lcProfileJSONStore).noquote() << u"kept the unreadable profiles file as %1"_s.arg(*aside);
        }
    }
    // Reached for a missing file or one moved aside; a failed save is only logged inside save.
    save(state);
    return state;
}

bool ProfileJSONStore::save(const ProfilesFile& file)
{
    try {
        JSONFile::write(file.toJson(), m_fileURL);
        return true;
    } catch (const JSONFile::Error& error) {
        qCCritical(lcProfileJSONStore).noquote() << u"could not save profiles: %1"_s.arg(error.description());
        // Callers learn of the failure only through the false result; the log holds the reason.
        return false;
    }
}
