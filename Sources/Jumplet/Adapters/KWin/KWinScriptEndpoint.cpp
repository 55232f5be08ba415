#include "KWinScriptEndpoint.h"

#include <QDBusConnectionInterface>

using namespace Qt::StringLiterals;

const QString KWinScriptEndpoint::interfaceName = u"jumplet.KWinActivator"_s;

KWinScriptEndpoint::KWinScriptEndpoint(QObject* parent) : QObject(parent) {}

bool KWinScriptEndpoint::isFromKWin()
{
    const QDBusReply<QString> owner = connection().interface()->serviceOwner(u"org.kde.KWin"_s);
    if (owner.isValid() && owner.value() == message().service())
        return true;
    sendErrorReply(QDBusError::AccessDenied, u"only KWin may call this"_s);
    return false;
}

QStringList KWinScriptEndpoint::request()
{
    if (!isFromKWin())
        return {};
    if (!m_request) {
        sendErrorReply(QDBusError::Failed, u"no jump is pending"_s);
        return {};
    }
    return *m_request;
}

void KWinScriptEndpoint::answer(const QString& kind, const QString& reason)
{
    if (isFromKWin() && m_request) {
        m_request.reset();
        emit answered(kind, reason);
    }
}
