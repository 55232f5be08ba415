/*
 * Replaces the home folder's path with "~" in the free-text fields of breadcrumbs and events: a
 * breadcrumb's message, an event's message and each exception's value. Categories and exception
 * types pass unchanged, and absent optionals stay absent.
 */
#include "CrashReportFilter.h"

using namespace Qt::StringLiterals;

namespace CrashReportFilter {

namespace {

QString scrubbed(QString text, const QString& homeFolder)
{
    // A home of "/" (some service accounts) would turn every path separator into "~".
    if (homeFolder.isEmpty() || homeFolder == u"/"_s)
        return text;
    // The match is case-sensitive and covers every occurrence, so with a home of "/home/u",
    // "/home/u/a and /home/u/b" becomes "~/a and ~/b".
    return text.replace(homeFolder, u"~"_s);
}

} // namespace

CrashBreadcrumb scrubbed(CrashBreadcrumb breadcrumb, const QString& homeFolder)
{
    if (breadcrumb.message)
        breadcrumb.message = scrubbed(*breadcrumb.message, homeFolder);
    return breadcrumb;
}

CrashEvent scrubbed(CrashEvent event, const QString& homeFolder)
{
    if (event.message)
        event.message = scrubbed(*event.message, homeFolder);
    for (CrashEvent::Exception& exception : event.exceptions) {
        if (exception.value)
            exception.value = scrubbed(*exception.value, homeFolder);
    }
    return event;
}

} // namespace CrashReportFilter
