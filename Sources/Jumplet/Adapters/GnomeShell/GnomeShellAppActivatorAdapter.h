#pragma once

#include "GnomeShellExtensionSetup.h"
#include "Ports/AppActivatorPort.h"
#include "Xdg/JumpQueue.h"
#include "Xdg/WindowOwnership.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>

class QDBusMessage;

// Jumps on GNOME Shell, which lets no ordinary program raise another's window: Jumplet's own extension runs
// inside the shell, describes its windows, and brings forward those Jumplet names as the application's.
// While the extension does not run, a jump launches the entry, and windowRaising() says why and what helps.
class GnomeShellAppActivatorAdapter : public QObject, public AppActivatorPort {
    Q_OBJECT

public:
    using Identify = IdentifyApp;
    using Launch = LaunchApp;

    // A jump is two calls into the shell's main loop; each is given up after this.
    static constexpr int callTimeoutMs = 1000;

    GnomeShellAppActivatorAdapter(const QDBusConnection& bus, std::unique_ptr<GnomeShellExtensionSetup> setup,
                                  Identify identify, Launch launch, QObject* parent = nullptr);

    QFuture<ActivationOutcome> activateOrCycle(const QString& bundleIdentifier, bool allDesktops) override;
    WindowRaising windowRaising() const override { return m_setup->windowRaising(); }
    void switchOnWindowRaising() override { m_setup->switchOn(); }
    void watchWindowRaising(std::function<void()> changed) override;

private:
    QFuture<ActivationOutcome> jump(const QString& bundleIdentifier, bool allDesktops);
    // The windows' ids in the extension's reply that the ownership takes; nullopt for a malformed reply.
    static std::optional<QList<uint>> ownWindows(const QDBusMessage& reply, const WindowOwnership& ownership);
    static ActivationOutcome outcomeOf(const QDBusMessage& reply,
                                       const std::function<ActivationOutcome()>& launch);
    void call(const QString& method, const QVariantList& arguments,
              std::function<void(const QDBusMessage&)> onReply);

    QDBusConnection m_bus;
    std::unique_ptr<GnomeShellExtensionSetup> m_setup;
    Identify m_identify;
    Launch m_launch;
    JumpQueue m_jumps;
};
