#include "LaunchOnlyAppActivator.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtConcurrent>

Q_LOGGING_CATEGORY(lcLaunchOnlyAppActivator, "LaunchOnlyAppActivator")

LaunchOnlyAppActivator::LaunchOnlyAppActivator(XdgLauncher launcher) : m_launcher(std::move(launcher)) {}

QFuture<ActivationOutcome> LaunchOnlyAppActivator::activateOrCycle(const QString& bundleIdentifier, bool)
{
    // The launcher is copied into the task, so the activator may go away while it runs. The outcome comes
    // back through the application object, which outlives every jump.
    return QtConcurrent::run(
               [launcher = m_launcher, bundleIdentifier] { return launcher.launch(bundleIdentifier); })
        .then(QCoreApplication::instance(), [bundleIdentifier](const ActivationOutcome& outcome) {
            if (!outcome.isSuccess())
                qCWarning(lcLaunchOnlyAppActivator, "failed to launch %ls: %ls",
                          qUtf16Printable(bundleIdentifier), qUtf16Printable(outcome.reason));
            return outcome;
        });
}
