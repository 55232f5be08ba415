#pragma once

#include "Model/AppInfo.h"
#include "Model/BoundKey.h"
#include "Model/KeyBinding.h"

#include <QDateTime>
#include <QUuid>

// The applications and keys the model's tests bind, and a binding made of them as a file would hold it.
namespace BindingFixtures {

inline const AppInfo safari{QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"), {}};
inline const AppInfo mail{QStringLiteral("com.apple.mail"), QStringLiteral("Mail"), {}};
inline const AppInfo notes{QStringLiteral("com.apple.Notes"), QStringLiteral("Notes"), {}};
inline const BoundKey keyS{1, QStringLiteral("S")};
inline const BoundKey keyM{46, QStringLiteral("M")};
inline const BoundKey keyN{45, QStringLiteral("N")};

// A new binding of app on key, under another name when one is given.
inline KeyBinding bindingOn(const BoundKey& key, const AppInfo& app, const QString& name = {})
{
    return KeyBinding{QUuid::createUuid(),
                      key,
                      app.bundleIdentifier,
                      name.isEmpty() ? app.name : name,
                      QDateTime::fromSecsSinceEpoch(1740000000, Qt::UTC),
                      0};
}

} // namespace BindingFixtures
