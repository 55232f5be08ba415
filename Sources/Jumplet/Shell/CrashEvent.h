#pragma once

#include <QList>
#include <QString>

#include <optional>

// A crash or error report as a crash reporter hands it to its filter before sending it.
struct CrashEvent {
    struct Exception {
        QString type;
        std::optional<QString> value;

        friend bool operator==(const Exception&, const Exception&) = default;
    };

    std::optional<QString> message;
    QList<Exception> exceptions;

    friend bool operator==(const CrashEvent&, const CrashEvent&) = default;
};
