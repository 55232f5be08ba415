#pragma once

#include <QString>

// The interface texts, looked up by key in the translations compiled into the binary. A key the table lacks
// shows as the key itself.
namespace AppCopy {

// Loads the English table into the application. The composition root calls it once, after the application
// object exists and before it asks the table for the texts it hands to the model.
void install();

QString text(const char* key);

namespace App {
QString tagline();
QString websiteURL();
QString supportURL();
QString termsURL();
QString acknowledgementsURL();
} // namespace App

namespace Dashboard {
QString whatsNew();
} // namespace Dashboard

namespace Preferences {
QString keyBindings();
QString general();
} // namespace Preferences

namespace Onboarding {
QString title();
QString skip();
QString detail(int count);
} // namespace Onboarding

namespace Shortcuts {
QString title();
QString numberRow();
QString numberRowHelp();
QString symbolRow();
QString symbolRowHelp();
} // namespace Shortcuts

namespace About {
QString checkForUpdates();
QString termsOfUse();
QString acknowledgements();
QString version(const QString& version, const QString& build);
} // namespace About

namespace Profiles {
QString defaultName();
QString newProfile();
QString selectorAccessibilityLabel();
QString renameTitle();
QString namePlaceholder();
QString save();
QString deleteProfile();
QString copyName(const QString& profileName);
QString editAccessibilityLabel(const QString& profileName);
} // namespace Profiles

namespace Common {
QString cancel();
QString done();
} // namespace Common

} // namespace AppCopy
