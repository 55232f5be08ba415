/*
 * Builds the model's folder pair from synchronisation's pair and names each profile's bindings
 * folder inside the portable folder.
 */
#include "Locations.h"

#include "Logic/CanonicalUuid.h"
#include "Model/Profile.h"

#include <QDir>

using namespace Qt::StringLiterals;

Locations Locations::from(const SyncLocations& locations)
{
    return Locations{locations.local, locations.portable};
}

QString Locations::folderName()
{
    return u"Jumplet"_s;
}

QStringList Locations::portableFileNames()
{
    return {u"bindings"_s};
}

QString Locations::bindingsFolder(const QUuid& profileID) const
{
    // The default profile maps to <portable>/bindings; any other gets its canonical ID as a
    // suffix.
    const QString name =
        profileID == Profile::defaultID() ? u"bindings"_s : u"bindings-"_s + CanonicalUuid::format(profileID);
    return QDir(portable).filePath(name);
}
