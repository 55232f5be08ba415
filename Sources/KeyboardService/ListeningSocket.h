#pragma once

#include <QString>

// The service's listening socket: the one systemd passes (LISTEN_FDS), or one bound to a path of its own.
struct ListeningSocket {
    int descriptor = -1;
    QString error; // when descriptor is -1

    static ListeningSocket fromSystemd();
    // Replaces whatever is at path; every local user may connect, the service decides whom it serves.
    static ListeningSocket bind(const QString& path);
};
