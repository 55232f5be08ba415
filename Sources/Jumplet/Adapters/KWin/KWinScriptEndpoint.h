#pragma once

#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <optional>

// The object Jumplet exports on the session bus for the script KWin runs: the script fetches the pending
// jump with request() and reports what it did with answer(). Calls from anyone but KWin are refused, so
// another program on the bus can neither read the request nor forge an outcome.
class KWinScriptEndpoint : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "jumplet.KWinActivator")

public:
    static const QString interfaceName;

    explicit KWinScriptEndpoint(QObject* parent = nullptr);

    // The request the next call of request() hands out; nothing once it was answered or given up.
    void setPendingRequest(const std::optional<QStringList>& request) { m_request = request; }

public slots:
    Q_SCRIPTABLE QStringList request();
    Q_SCRIPTABLE void answer(const QString& kind, const QString& reason);

signals:
    void answered(const QString& kind, const QString& reason);

private:
    bool isFromKWin();

    std::optional<QStringList> m_request;
};
