#pragma once

#include "CrashBreadcrumb.h"
#include "CrashEvent.h"

#include <QString>

// Keeps the user's home folder out of crash reports: every occurrence of its path becomes "~". Nothing is
// dropped. Whichever crash reporter is configured calls these; none is configured by default, so no report
// is ever sent.
namespace CrashReportFilter {

// homeFolder is QDir::homePath() in production.
CrashBreadcrumb scrubbed(CrashBreadcrumb breadcrumb, const QString& homeFolder);
CrashEvent scrubbed(CrashEvent event, const QString& homeFolder);

} // namespace CrashReportFilter
