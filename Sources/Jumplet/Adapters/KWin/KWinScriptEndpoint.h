#pragma once

#include "Xdg/WindowOwnership.h"

#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <optional>

// The object Jumplet exports on the session bus for the script KWin runs: the script describes KWin's normal
// windows to request(), which answers which of them are the application's, and reports what it did with
// answer(). Calls from anyone but KWin are refused, so another program on the bus can neither read the
// request nor forge an outcome.
class KWinScriptEndpoint : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "jumplet.KWinActivator")

public:
    static const QString interfaceName;

    explicit KWinScriptEndpoint(QObject* parent = nullptr);

    struct Request {
        WindowOwnership ownership;
        bool allDesktops = false;
    };

    // The jump the next call of request() answers for; nothing once it was answered or given up.
    void setPendingRequest(const std::optional<Request>& request) { m_request = request; }

public slots:
    // windows: a JSON array with one [resourceClass, resourceName, desktopFileName, pid] per window. The
    // answer is "1" to cycle across desktops or "0", then the positions of the application's windows.
    Q_SCRIPTABLE QStringList request(const QString& windows);
    Q_SCRIPTABLE void answer(const QString& kind, const QString& reason);

signals:
    void answered(const QString& kind, const QString& reason);

private:
    bool isFromKWin();

    std::optional<Request> m_request;
};
