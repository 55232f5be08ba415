#pragma once

#include <QString>

// The script KWin runs for one jump. It describes KWin's normal windows to Jumplet's endpoint, which answers
// which are the application's and whether to cycle across desktops, brings one forward and answers "none",
// "activated", "cycled" or "failed" with a reason. It runs on Plasma 5 (clients) and Plasma 6 (windows).
namespace KWinActivatorScript {

QString text(const QString& service, const QString& path, const QString& interface);

} // namespace KWinActivatorScript
