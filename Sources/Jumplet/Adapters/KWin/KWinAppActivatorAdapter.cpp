#include "KWinAppActivatorAdapter.h"

#include "KWinActivatorScript.h"
#include "KWinScriptEndpoint.h"
#include "Storage/NoFollowFile.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcKWinAppActivatorAdapter, "KWinAppActivatorAdapter")

namespace {

const QString kwinService = u"org.kde.KWin"_s;
const QString scriptingInterface = u"org.kde.kwin.Scripting"_s;
const QString scriptInterface = u"org.kde.kwin.Script"_s;
const QString pluginName = u"jumplet-activator"_s;
const QString endpointPath = u"/KWinActivator"_s;

QFuture<ActivationOutcome> ready(const ActivationOutcome& outcome)
{
    return QtFuture::makeReadyFuture(outcome);
}

} // namespace

KWinAppActivatorAdapter::KWinAppActivatorAdapter(const QDBusConnection& bus, const QString& runtimeFolder,
                                                 Identify identify, Launch launch, QObject* parent)
    : QObject(parent), m_bus(bus), m_runtimeFolder(runtimeFolder), m_identify(std::move(identify)),
      m_launch(std::move(launch)), m_endpoint(new KWinScriptEndpoint(this))
{
    connect(m_endpoint, &KWinScriptEndpoint::answered, this, &KWinAppActivatorAdapter::scriptAnswered);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMs);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { finish(ActivationOutcome::failed(u"KWin did not answer in time"_s)); });
}

bool KWinAppActivatorAdapter::isKWinRunning(const QDBusConnection& bus)
{
    return bus.isConnected() && bus.interface()->isServiceRegistered(kwinService);
}

QFuture<ActivationOutcome> KWinAppActivatorAdapter::activateOrCycle(const QString& bundleIdentifier,
                                                                    bool allDesktops)
{
    return m_jumps.run([this, bundleIdentifier, allDesktops] { return jump(bundleIdentifier, allDesktops); });
}

QFuture<ActivationOutcome> KWinAppActivatorAdapter::jump(const QString& bundleIdentifier, bool allDesktops)
{
    std::optional<WindowOwnership> ownership = m_identify(bundleIdentifier);
    if (!ownership)
        return ready(m_launch(bundleIdentifier));
    if (const std::optional<QString> error = prepare())
        return ready(ActivationOutcome::failed(*error));

    m_jump = Jump{++m_serial, bundleIdentifier, std::make_shared<QPromise<ActivationOutcome>>()};
    m_jump->promise->start();
    QFuture<ActivationOutcome> future = m_jump->promise->future();
    m_endpoint->setPendingRequest(KWinScriptEndpoint::Request{std::move(*ownership), allDesktops});
    m_timeout.start();
    // A script left loaded by an earlier Jumplet would make KWin refuse to load ours under the same name.
    callKWin(u"/Scripting"_s, scriptingInterface, u"unloadScript"_s, {pluginName},
             [this, serial = m_jump->serial](const QDBusMessage&) {
                 if (isCurrent(serial))
                     loadScript();
             });
    return future;
}

std::optional<QString> KWinAppActivatorAdapter::prepare()
{
    if (!m_bus.isConnected())
        return u"no session bus: %1"_s.arg(m_bus.lastError().message());
    if (m_bus.objectRegisteredAt(endpointPath) == nullptr &&
        !m_bus.registerObject(endpointPath, m_endpoint, QDBusConnection::ExportScriptableSlots))
        return u"cannot export %1 on the session bus"_s.arg(endpointPath);
    return m_scriptPath.isEmpty() ? writeScript() : std::nullopt;
}

std::optional<QString> KWinAppActivatorAdapter::writeScript()
{
    // KWin runs whatever the file holds, so only its owner may write it or the folder it lies in.
    if (m_runtimeFolder.isEmpty())
        return u"no private runtime folder for KWin's script"_s;
    const QString folder = QDir(m_runtimeFolder).filePath(u"jumplet-kwin"_s);
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (NoFollowFile::makeFolder(folder) || QFileInfo(folder).ownerId() != ::geteuid() ||
        !QFile::setPermissions(folder, ownerOnly))
        return u"cannot make the private folder %1"_s.arg(folder);

    const QString script = QDir(folder).filePath(u"activator.js"_s);
    if (auto failure =
            NoFollowFile::write(script, KWinActivatorScript::text(m_bus.baseService(), endpointPath,
                                                                  KWinScriptEndpoint::interfaceName)
                                            .toUtf8()))
        return u"cannot write KWin's script: %1"_s.arg(*failure);
    m_scriptPath = script;
    qCInfo(lcKWinAppActivatorAdapter).noquote() << "wrote the window-switching script to" << m_scriptPath;
    return std::nullopt;
}

void KWinAppActivatorAdapter::callKWin(const QString& path, const QString& interface, const QString& method,
                                       const QVariantList& arguments,
                                       std::function<void(const QDBusMessage&)> onReply)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kwinService, path, interface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, onReply = std::move(onReply)] {
        watcher->deleteLater();
        onReply(watcher->reply());
    });
}

void KWinAppActivatorAdapter::loadScript()
{
    callKWin(u"/Scripting"_s, scriptingInterface, u"loadScript"_s, {m_scriptPath, pluginName},
             [this, serial = m_jump->serial](const QDBusMessage& reply) {
                 if (!isCurrent(serial))
                     return;
                 if (reply.type() == QDBusMessage::ErrorMessage) {
                     finish(ActivationOutcome::failed(
                         u"KWin did not load the script: %1"_s.arg(reply.errorMessage())));
                     return;
                 }
                 bool isNumber = false;
                 const int scriptId = reply.arguments().value(0).toInt(&isNumber);
                 if (!isNumber || scriptId < 0)
                     finish(ActivationOutcome::failed(u"KWin refused to load the script"_s));
                 else
                     runScript(scriptId, false);
             });
}

void KWinAppActivatorAdapter::runScript(int scriptId, bool plasma5Path)
{
    // Plasma 6 exports a loaded script as /Scripting/Script<N>, Plasma 5 as /<N>.
    const QString path = plasma5Path ? u"/%1"_s.arg(scriptId) : u"/Scripting/Script%1"_s.arg(scriptId);
    callKWin(path, scriptInterface, u"run"_s, {},
             [this, serial = m_jump->serial, scriptId, plasma5Path](const QDBusMessage& reply) {
                 if (!isCurrent(serial) || reply.type() != QDBusMessage::ErrorMessage)
                     return;
                 if (!plasma5Path && reply.errorName() == u"org.freedesktop.DBus.Error.UnknownObject"_s)
                     runScript(scriptId, true);
                 else
                     finish(ActivationOutcome::failed(
                         u"KWin did not run the script: %1"_s.arg(reply.errorMessage())));
             });
}

void KWinAppActivatorAdapter::scriptAnswered(const QString& kind, const QString& reason)
{
    if (!m_jump)
        return;
    if (kind == u"none"_s)
        finish(m_launch(m_jump->bundleIdentifier));
    else if (kind == u"activated"_s)
        finish(ActivationOutcome::activated());
    else if (kind == u"cycled"_s)
        finish(ActivationOutcome::cycledToNextWindow());
    else if (kind == u"failed"_s)
        finish(ActivationOutcome::failed(u"KWin's script failed: %1"_s.arg(reason)));
    else
        finish(ActivationOutcome::failed(u"KWin's script gave an unknown answer"_s));
}

void KWinAppActivatorAdapter::finish(const ActivationOutcome& outcome)
{
    if (!m_jump)
        return;
    const Jump jump = *std::exchange(m_jump, std::nullopt);
    m_timeout.stop();
    m_endpoint->setPendingRequest(std::nullopt);
    callKWin(u"/Scripting"_s, scriptingInterface, u"unloadScript"_s, {pluginName},
             [](const QDBusMessage&) {});
    jump.promise->addResult(outcome);
    jump.promise->finish();
}
