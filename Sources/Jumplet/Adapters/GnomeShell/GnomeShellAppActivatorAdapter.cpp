/*
 * Jumps to an application's windows under GNOME Shell by calling Jumplet's extension over D-Bus.
 * Each jump is queued through JumpQueue. It lists all windows, keeps those the application's
 * WindowOwnership claims, then asks the extension to activate or cycle them. If the application is
 * unidentified, the extension is not running, or no window belongs to the application, the entry
 * is launched instead. Replies arrive asynchronously, so the result is a QFuture settled from the
 * D-Bus callbacks through a shared QPromise.
 */
#include "GnomeShellAppActivatorAdapter.h"

#include "Xdg/WindowSwitchAnswer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcGnomeShellAppActivatorAdapter, "GnomeShellAppActivatorAdapter")

namespace {

// Object path and interface of the extension's object; the service name comes from
// GnomeShellExtensionSetup.
const QString extensionPath = u"/io/github/jumplet/Shell"_s;
const QString extensionInterface = u"io.github.jumplet.Shell"_s;
// Per window: its id, app_id, class, instance, GTK application ID, title and process.
const QString windowsSignature = u"a(usssssu)"_s;

// Wraps an outcome known at once in a future that is already finished.
QFuture<ActivationOutcome> ready(const ActivationOutcome& outcome)
{
    return QtFuture::makeReadyFuture(outcome);
}

} // namespace

GnomeShellAppActivatorAdapter::GnomeShellAppActivatorAdapter(const QDBusConnection& bus,
                                                             std::unique_ptr<GnomeShellExtensionSetup> setup,
                                                             Identify identify, Launch launch,
                                                             QObject* parent)
    : QObject(parent), m_bus(bus), m_setup(std::move(setup)), m_identify(std::move(identify)),
      m_launch(std::move(launch))
{
}

void GnomeShellAppActivatorAdapter::watchWindowRaising(std::function<void()> changed)
{
    // The setup object decides when window raising changes; the callback runs in this object's
    // context and is dropped when this object is destroyed.
    connect(m_setup.get(), &GnomeShellExtensionSetup::windowRaisingChanged, this, std::move(changed));
}

QFuture<ActivationOutcome> GnomeShellAppActivatorAdapter::activateOrCycle(const QString& bundleIdentifier,
                                                                          bool allDesktops)
{
    // The identifier is captured by value so the queued jump does not depend on the caller's
    // argument.
    return m_jumps.run([this, bundleIdentifier, allDesktops] { return jump(bundleIdentifier, allDesktops); });
}

QFuture<ActivationOutcome> GnomeShellAppActivatorAdapter::jump(const QString& bundleIdentifier,
                                                               bool allDesktops)
{
    std::optional<WindowOwnership> ownership = m_identify(bundleIdentifier);
    // Without an identified application or a running extension, launching is the only option, and
    // its outcome is returned ready.
    if (!ownership || !m_setup->isRunning())
        return ready(m_launch(bundleIdentifier));

    // The promise is shared so that both nested reply callbacks can reach it after jump returns.
    // It is started here so the returned future reports that it is running.
    auto promise = std::make_shared<QPromise<ActivationOutcome>>();
    promise->start();
    const auto finish = [promise](const ActivationOutcome& outcome) {
        promise->addResult(outcome);
        promise->finish();
    };
    // Deferred, so launching happens only when no owned window is found or the extension's answer
    // calls for it.
    const auto launch = [this, bundleIdentifier] { return m_launch(bundleIdentifier); };
    // The ownership is moved into the callback because the optional goes out of scope when jump
    // returns.
    call(u"Windows"_s, {}, [=, this, ownership = std::move(*ownership)](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            finish(ActivationOutcome::failed(
                u"GNOME Shell's extension did not list the windows: %1"_s.arg(reply.errorMessage())));
            return;
        }
        const std::optional<QList<uint>> own = ownWindows(reply, ownership);
        if (!own) {
            finish(ActivationOutcome::failed(
                u"GNOME Shell's extension listed the windows in a form unknown here"_s));
            return;
        }
        // No window of the application is open, so the entry is launched and ActivateOrCycle is
        // never called.
        if (own->isEmpty()) {
            finish(launch());
            return;
        }
        // The second call passes the owned window ids as a uint list together with the
        // all-desktops flag; its reply settles the promise.
        call(u"ActivateOrCycle"_s, {QVariant::fromValue(*own), allDesktops},
             [=](const QDBusMessage& outcome) { finish(outcomeOf(outcome, launch)); });
    });
    return promise->future();
}

std::optional<QList<uint>> GnomeShellAppActivatorAdapter::ownWindows(const QDBusMessage& reply,
                                                                     const WindowOwnership& ownership)
{
    const QVariant value = reply.arguments().value(0);
    // Anything other than exactly one argument in the a(usssssu) form is treated as malformed, not
    // as an empty window list.
    if (reply.arguments().size() != 1 || !value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument windows = value.value<QDBusArgument>();
    if (windows.currentSignature() != windowsSignature)
        return std::nullopt;
    QList<uint> own;
    windows.beginArray();
    while (!windows.atEnd()) {
        uint id = 0;
        uint pid = 0;
        QString title;
        WindowTraits traits;
        windows.beginStructure();
        // The read order must match the signature: id, four identity strings, title, then pid. The
        // title is read only to move past it.
        windows >> id >> traits.appId >> traits.windowClass >> traits.instance >> traits.gtkApplicationId >>
            title >> pid;
        windows.endStructure();
        // A pid of 0 leaves traits.programs unset.
        if (pid > 0)
            traits.programs = WindowTraits::programsOf(pid);
        if (ownership.owns(traits))
            own.append(id);
    }
    windows.endArray();
    return own;
}

ActivationOutcome GnomeShellAppActivatorAdapter::outcomeOf(const QDBusMessage& reply,
                                                           const std::function<ActivationOutcome()>& launch)
{
    if (reply.type() == QDBusMessage::ErrorMessage)
        return ActivationOutcome::failed(
            u"GNOME Shell's extension did not switch windows: %1"_s.arg(reply.errorMessage()));
    // "none" when the windows closed between the two calls.
    const QString answer =
        reply.arguments().size() == 1 ? reply.arguments().constFirst().toString() : QString();
    // If the reply does not have exactly one argument, it is read as an empty answer.
    // WindowSwitchAnswer maps the answer text to an outcome, possibly by calling launch; nullopt
    // means it does not know the text.
    return WindowSwitchAnswer::outcomeOf(answer, launch)
        .value_or(ActivationOutcome::failed(u"GNOME Shell's extension gave an unknown answer"_s));
}

void GnomeShellAppActivatorAdapter::call(const QString& method, const QVariantList& arguments,
                                         std::function<void(const QDBusMessage&)> onReply)
{
    QDBusMessage message = QDBusMessage::createMethodCall(GnomeShellExtensionSetup::extensionService,
                                                          extensionPath, extensionInterface, method);
    message.setArguments(arguments);
    // The watcher is parented to this object. The call gives up after callTimeoutMs, and a timeout
    // arrives as an error reply.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, onReply = std::move(onReply)] {
        // deleteLater waits until control returns to the event loop, so the reply can still be
        // read on the next line.
        watcher->deleteLater();
        onReply(watcher->reply());
    });
}
