/*
 * Carries out a jump on KWin: an application whose windows cannot be recognised is launched,
 * otherwise the adapter exports its endpoint, writes the script file once and has the loader load
 * and run it. Each jump lives in m_jump with a fresh serial and a promise whose future the caller
 * receives. One of three things settles it: the script's answer through the endpoint, a loader
 * failure, or the timer. finish() takes the jump out of m_jump first, so whichever comes later
 * does nothing.
 */
#include "KWinAppActivatorAdapter.h"

#include "KWinActivatorScript.h"
#include "KWinScriptEndpoint.h"
#include "Storage/NoFollowFile.h"
#include "Xdg/WindowSwitchAnswer.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcKWinAppActivatorAdapter, "KWinAppActivatorAdapter")

namespace {

const QString kwinService = u"org.kde.KWin"_s;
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
      m_launch(std::move(launch)), m_endpoint(new KWinScriptEndpoint(this)),
      m_loader(bus, pluginName, timeoutMs)
{
    connect(m_endpoint, &KWinScriptEndpoint::answered, this, &KWinAppActivatorAdapter::scriptAnswered);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMs);
    // A jump left unsettled for timeoutMs fails here; finish() stops the timer in every other
    // case.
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
    // Without ownership there is nothing to match windows against, so the application is launched
    // and KWin is not asked.
    if (!ownership)
        return ready(m_launch(bundleIdentifier));
    if (const std::optional<QString> error = prepare())
        return ready(ActivationOutcome::failed(*error));

    // The serial tells a late failure of an earlier load apart from the current jump; the promise
    // sits behind a shared_ptr because QPromise cannot be copied and finish() copies the Jump.
    m_jump = Jump{++m_serial, bundleIdentifier, std::make_shared<QPromise<ActivationOutcome>>()};
    m_jump->promise->start();
    QFuture<ActivationOutcome> future = m_jump->promise->future();
    m_endpoint->setPendingRequest(KWinScriptEndpoint::Request{std::move(*ownership), allDesktops});
    m_timeout.start();
    // The serial check drops this failure when the answer or the timer already settled the jump,
    // or when a newer jump has begun.
    m_loader.loadAndRun(m_scriptPath, [this, serial = m_jump->serial](const QString& reason) {
        if (isCurrent(serial))
            finish(ActivationOutcome::failed(reason));
    });
    return future;
}

std::optional<QString> KWinAppActivatorAdapter::prepare()
{
    if (!m_bus.isConnected())
        return u"no session bus: %1"_s.arg(m_bus.lastError().message());
    // Exported once per connection, with only the Q_SCRIPTABLE slots request and answer visible;
    // later jumps find the object already registered.
    if (m_bus.objectRegisteredAt(endpointPath) == nullptr &&
        !m_bus.registerObject(endpointPath, m_endpoint, QDBusConnection::ExportScriptableSlots))
        return u"cannot export %1 on the session bus"_s.arg(endpointPath);
    // A failed write leaves m_scriptPath empty, so the next jump tries again.
    return m_scriptPath.isEmpty() ? writeScript() : std::nullopt;
}

std::optional<QString> KWinAppActivatorAdapter::writeScript()
{
    // KWin runs whatever the file holds, so only its owner may write it or the folder it lies in.
    if (m_runtimeFolder.isEmpty())
        return u"no private runtime folder for KWin's script"_s;
    const QString folder = QDir(m_runtimeFolder).filePath(u"jumplet-kwin"_s);
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // A non-empty result from makeFolder counts as failure, as with write below; a folder at this
    // path owned by another user is rejected, and the folder is narrowed to owner-only access.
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

void KWinAppActivatorAdapter::scriptAnswered(const QString& kind, const QString& reason)
{
    if (!m_jump)
        return;
    if (kind == u"failed"_s) {
        finish(ActivationOutcome::failed(u"KWin's script failed: %1"_s.arg(reason)));
        return;
    }
    const QString bundleIdentifier = m_jump->bundleIdentifier;
    // outcomeOf gets a way to launch the application and returns nothing for a kind it does not
    // know, which becomes a failure.
    finish(WindowSwitchAnswer::outcomeOf(kind, [&] {
               return m_launch(bundleIdentifier);
           }).value_or(ActivationOutcome::failed(u"KWin's script gave an unknown answer"_s)));
}

void KWinAppActivatorAdapter::finish(const ActivationOutcome& outcome)
{
    if (!m_jump)
        return;
    // Clearing m_jump before anything else makes any later finish() or answer for this jump return
    // early.
    const Jump jump = *std::exchange(m_jump, std::nullopt);
    m_timeout.stop();
    m_endpoint->setPendingRequest(std::nullopt);
    m_loader.unload();
    jump.promise->addResult(outcome);
    jump.promise->finish();
}
