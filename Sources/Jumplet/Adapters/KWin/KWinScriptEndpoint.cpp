/*
 * Serves the script's two calls for the pending jump. request() matches the described windows
 * against the jump's WindowOwnership, and answer() passes the outcome on through answered, for one
 * answer per request.
 */
#include "KWinScriptEndpoint.h"

#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

const QString KWinScriptEndpoint::interfaceName = u"jumplet.KWinActivator"_s;

KWinScriptEndpoint::KWinScriptEndpoint(QObject* parent) : QObject(parent) {}

bool KWinScriptEndpoint::isFromKWin()
{
    // A caller counts as KWin when its unique name is the current owner of org.kde.KWin; a failed
    // lookup refuses the call too.
    const QDBusReply<QString> owner = connection().interface()->serviceOwner(u"org.kde.KWin"_s);
    if (owner.isValid() && owner.value() == message().service())
        return true;
    sendErrorReply(QDBusError::AccessDenied, u"only KWin may call this"_s);
    return false;
}

QStringList KWinScriptEndpoint::request(const QString& windows)
{
    if (!isFromKWin())
        return {};
    if (!m_request) {
        sendErrorReply(QDBusError::Failed, u"no jump is pending"_s);
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(windows.toUtf8());
    if (!document.isArray()) {
        sendErrorReply(QDBusError::InvalidArgs, u"the windows are not a JSON array"_s);
        return {};
    }
    // Example: with allDesktops false and the application owning windows 0 and 2 of three, the
    // answer is ["0", "0", "2"].
    QStringList answer{m_request->allDesktops ? u"1"_s : u"0"_s};
    const QJsonArray list = document.array();
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QJsonArray window = list.at(index).toArray();
        // Entries that are missing or of another type read as empty strings or 0.
        const WindowTraits traits{window.at(2).toString(),
                                  window.at(0).toString(),
                                  window.at(1).toString(),
                                  {},
                                  WindowTraits::programsOf(window.at(3).toInteger())};
        if (m_request->ownership.owns(traits))
            answer.append(QString::number(index));
    }
    return answer;
}

void KWinScriptEndpoint::answer(const QString& kind, const QString& reason)
{
    if (isFromKWin() && m_request) {
        // Resetting before emitting makes a repeated answer for the same jump do nothing.
        m_request.reset();
        emit answered(kind, reason);
    }
}
