#pragma once

#include <QString>

// The script KWin runs for one jump. It asks Jumplet's endpoint for the request (desktop-file ID,
// StartupWMClass, program name, "1" to cycle across desktops), finds the application's normal windows by
// desktopFileName, resourceClass or resourceName, and answers "none", "activated", "cycled" or "failed"
// with a reason. It runs on Plasma 5 (clients) and Plasma 6 (windows).
namespace KWinActivatorScript {

QString text(const QString& service, const QString& path, const QString& interface);

} // namespace KWinActivatorScript
