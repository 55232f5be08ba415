#include "X11AppActivatorAdapter.h"

#include "X11WindowSwitcher.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcX11AppActivatorAdapter, "X11AppActivatorAdapter")

namespace {

// Every X call of a jump waits at most this long in all.
constexpr int jumpTimeoutMilliseconds = 1000;

} // namespace

X11AppActivatorAdapter::X11AppActivatorAdapter(Identify identify, Launch launch, QObject* parent)
    : QObject(parent), m_identify(std::move(identify)), m_launch(std::move(launch)),
      m_switcher(std::make_unique<X11WindowSwitcher>())
{
    m_xThread.setMaxThreadCount(1);
    m_xThread.setExpiryTimeout(-1);
}

X11AppActivatorAdapter::~X11AppActivatorAdapter()
{
    m_xThread.waitForDone();
}

QFuture<ActivationOutcome> X11AppActivatorAdapter::activateOrCycle(const QString& bundleIdentifier,
                                                                   bool allDesktops)
{
    return m_jumps.run([this, bundleIdentifier, allDesktops] { return jump(bundleIdentifier, allDesktops); });
}

QFuture<ActivationOutcome> X11AppActivatorAdapter::jump(const QString& bundleIdentifier, bool allDesktops)
{
    // Without a desktop entry the identifier itself may still match a window's class.
    const WindowOwnership ownership =
        m_identify(bundleIdentifier).value_or(WindowOwnership(AppIdentity{bundleIdentifier, {}, {}}, {}));
    const QDeadlineTimer deadline(jumpTimeoutMilliseconds);
    X11WindowSwitcher* switcher = m_switcher.get();
    return QtConcurrent::run(&m_xThread,
                             [switcher, ownership, allDesktops, deadline] {
                                 return switcher->jump(ownership, allDesktops, deadline);
                             })
        // The application object, which outlives any adapter, is the context: a continuation whose context
        // is gone before its future finishes would abort the process.
        .then(QCoreApplication::instance(),
              [launch = m_launch, bundleIdentifier](const std::optional<ActivationOutcome>& jumped) {
                  const ActivationOutcome outcome = jumped ? *jumped : launch(bundleIdentifier);
                  if (!outcome.isSuccess())
                      qCWarning(lcX11AppActivatorAdapter, "failed to activate %s: %s",
                                qUtf8Printable(bundleIdentifier), qUtf8Printable(outcome.reason));
                  return outcome;
              });
}
