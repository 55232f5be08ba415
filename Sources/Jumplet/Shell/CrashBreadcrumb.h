#pragma once

#include <QString>

#include <optional>

// A breadcrumb as a crash reporter hands it to its filter: what happened shortly before a report.
struct CrashBreadcrumb {
    QString category;
    std::optional<QString> message;

    friend bool operator==(const CrashBreadcrumb&, const CrashBreadcrumb&) = default;
};
