/*
 * Each jump is handed to the JumpQueue, and in it the identify callback first decides whether the
 * identifier maps to a window ownership. When it does not, the application is launched at once.
 * Otherwise the blocking IPC exchange runs on the Qt Concurrent pool: it reads the layout tree,
 * picks a window with SwayWindowTree and sends a focus command for it. When the application has no
 * window, the continuation launches it instead. Each exchange builds its own client, connection
 * and deadline, so jumps share only the socket path and the callbacks.
 */
#include "SwayAppActivatorAdapter.h"

#include "I3IpcClient.h"
#include "SwayWindowTree.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

// The outcome of the IPC exchange; nothing when the application has no window and is to be launched.
using Exchange = std::optional<ActivationOutcome>;

// RUN_COMMAND answers one result per command: [{"success": false, "error": "..."}] when it failed.
std::optional<QString> commandError(const QByteArray& reply)
{
    // Unparsable text, a non-array and an empty array are all reported as malformed.
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (!document.isArray() || document.array().isEmpty())
        return u"the window manager's answer to the focus command is malformed"_s;
    for (const QJsonValue result : document.array()) {
        // A missing or non-boolean success reads as false, so such a result counts as a refusal;
        // the first failing result decides the message.
        if (!result.toObject().value("success"_L1).toBool()) {
            const QString error = result.toObject().value("error"_L1).toString();
            return u"the window manager refused the focus: %1"_s.arg(error.isEmpty() ? u"no reason"_s
                                                                                     : error);
        }
    }
    return std::nullopt;
}

Exchange exchange(const QString& socketPath, const WindowOwnership& ownership, bool allDesktops)
{
    // One deadline covers both requests: the tree read and the focus command together get
    // timeoutMs.
    I3IpcClient client(socketPath, QDeadlineTimer(SwayAppActivatorAdapter::timeoutMs));
    const std::optional<QByteArray> treeReply = client.request(I3IpcClient::MessageType::getTree, {});
    if (!treeReply)
        return ActivationOutcome::failed(client.error());
    const std::optional<SwayWindowTree> tree = SwayWindowTree::parse(*treeReply);
    if (!tree)
        return ActivationOutcome::failed(u"the window manager's layout tree is malformed"_s);
    const std::optional<SwayWindowTree::Choice> choice = tree->windowToFocus(ownership, allDesktops);
    // No owned window: nothing is returned, so the continuation launches instead of failing.
    if (!choice)
        return std::nullopt;

    // For a chosen id 42 the command is "[con_id=42] focus".
    const QByteArray command = "[con_id=" + QByteArray::number(choice->id) + "] focus";
    const std::optional<QByteArray> commandReply =
        client.request(I3IpcClient::MessageType::runCommand, command);
    if (!commandReply)
        return ActivationOutcome::failed(client.error());
    if (const std::optional<QString> error = commandError(*commandReply))
        return ActivationOutcome::failed(*error);
    // cycles is true only when a window other than the application's already focused one was
    // chosen.
    return choice->cycles ? ActivationOutcome::cycledToNextWindow() : ActivationOutcome::activated();
}

} // namespace

SwayAppActivatorAdapter::SwayAppActivatorAdapter(const QString& socketPath, Identify identify, Launch launch,
                                                 QObject* parent)
    : QObject(parent), m_socketPath(socketPath), m_identify(std::move(identify)), m_launch(std::move(launch))
{
}

QFuture<ActivationOutcome> SwayAppActivatorAdapter::activateOrCycle(const QString& bundleIdentifier,
                                                                    bool allDesktops)
{
    // The queued work captures this and a copy of the identifier, and reads the adapter's
    // callbacks when it runs.
    return m_jumps.run([this, bundleIdentifier, allDesktops] { return jump(bundleIdentifier, allDesktops); });
}

QFuture<ActivationOutcome> SwayAppActivatorAdapter::jump(const QString& bundleIdentifier, bool allDesktops)
{
    // Runs on the calling thread before any IPC; an identifier without ownership is launched right
    // away and wrapped in a ready future.
    const std::optional<WindowOwnership> ownership = m_identify(bundleIdentifier);
    if (!ownership)
        return QtFuture::makeReadyFuture(m_launch(bundleIdentifier));

    // The continuation's context is the application object, which outlives any adapter: a context that is
    // gone before the future finishes would abort the process.
    return QtConcurrent::run(exchange, m_socketPath, *ownership, allDesktops)
        .then(QCoreApplication::instance(), [launch = m_launch, bundleIdentifier](const Exchange& outcome) {
            // launch is a copy captured by value, so the continuation reads nothing of the adapter
            // itself.
            return outcome ? *outcome : launch(bundleIdentifier);
        });
}
