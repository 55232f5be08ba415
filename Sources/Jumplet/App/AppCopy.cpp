#include "AppCopy.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace AppCopy {

void install()
{
    static QPointer<QTranslator> translator;
    if (translator)
        return;
    translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(u":/i18n/jumplet_en.qm"_s))
        QCoreApplication::installTranslator(translator);
}

QString text(const char* key)
{
    return qtTrId(key);
}

// Stand-ins while the full table is written elsewhere; replaced wholesale when it lands.
namespace App {
QString tagline()
{
    return text("app.tagline");
}
QString websiteURL()
{
    return u"https://jumplet.app/jumplet/"_s;
}
QString supportURL()
{
    return u"mailto:support@jumplet.app"_s;
}
QString termsURL()
{
    return u"https://jumplet.app/jumplet/terms.html"_s;
}
QString acknowledgementsURL()
{
    return u"https://jumplet.app/jumplet/terms.html#acknowledgements"_s;
}
} // namespace App

namespace Dashboard {
QString whatsNew()
{
    return text("dashboard.whatsNew");
}
} // namespace Dashboard

namespace Preferences {
QString keyBindings()
{
    return text("preferences.keyBindings");
}
QString general()
{
    return text("preferences.general");
}
} // namespace Preferences

namespace Onboarding {
QString title()
{
    return text("onboarding.title");
}
QString skip()
{
    return text("onboarding.skip");
}
QString detail(int count)
{
    return text("onboarding.detail").arg(QLocale().toString(count));
}
} // namespace Onboarding

namespace Shortcuts {
QString title()
{
    return text("shortcuts.title");
}
QString numberRow()
{
    return text("shortcuts.numberRow");
}
QString numberRowHelp()
{
    return text("shortcuts.numberRow.help");
}
QString symbolRow()
{
    return text("shortcuts.symbolRow");
}
QString symbolRowHelp()
{
    return text("shortcuts.symbolRow.help");
}
} // namespace Shortcuts

namespace About {
QString checkForUpdates()
{
    return text("about.checkForUpdates");
}
QString termsOfUse()
{
    return text("about.termsOfUse");
}
QString acknowledgements()
{
    return text("about.acknowledgements");
}
QString version(const QString& version, const QString& build)
{
    return text("about.version").arg(version, build);
}
} // namespace About

namespace Common {
QString cancel()
{
    return text("common.cancel");
}
QString done()
{
    return text("common.done");
}
} // namespace Common

namespace Profiles {

QString defaultName()
{
    return text("profiles.defaultName");
}
QString newProfile()
{
    return text("profiles.new");
}
QString selectorAccessibilityLabel()
{
    return text("profiles.selectorAccessibilityLabel");
}
QString renameTitle()
{
    return text("profiles.rename.title");
}
QString namePlaceholder()
{
    return text("profiles.rename.namePlaceholder");
}
QString save()
{
    return text("profiles.rename.save");
}
QString deleteProfile()
{
    return text("profiles.rename.delete");
}
QString editAccessibilityLabel(const QString& profileName)
{
    return text("profiles.editAccessibilityLabel").arg(profileName);
}

QString copyName(const QString& profileName)
{
    return text("profiles.copyName").arg(profileName);
}

} // namespace Profiles

} // namespace AppCopy
