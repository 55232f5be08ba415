// The program: one Jumplet per user, living in the tray.
#include "AppCopy.h"
#include "AppDelegate.h"
#include "AppModelFactory.h"
#include "DesktopColorScheme.h"
#include "DesktopMotionSetting.h"
#include "InstanceCommandHandler.h"
#include "Locations.h"
#include "PlatformAdapterFactory.h"
#include "QuitOnTerminationSignals.h"
#include "SingleInstance.h"
#include "Storage/JSONFileUserDefaults.h"
#include "SyncLocations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long --jump and --list wait for a Jumplet that is starting to listen.
constexpr int clientConnectTimeoutMs = 1000;
// How long a second start waits for the Jumplet that holds the lock to listen.
constexpr int startingPrimaryTimeoutMs = 3000;

} // namespace

int main(int argc, char* argv[])
{
    // Before anything else, the display included: as root, a link planted in a data folder would let Jumplet
    // overwrite any file of the system.
    if (::geteuid() == 0 && std::none_of(argv + 1, argv + argc, [](const char* argument) {
            return std::strcmp(argument, "--allow-root") == 0;
        })) {
        std::fputs("Jumplet does not run as root: start it as the user whose keys it serves, or pass "
                   "--allow-root if a system-wide set-up really needs it.\n",
                   stderr);
        return 1;
    }
    // No crash reporter is configured for this build, so none starts and no report is ever sent.
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Jumplet"_s);
    QApplication::setApplicationVersion(QStringLiteral(JUMPLET_VERSION));
    QApplication::setDesktopFileName(u"jumplet"_s);
    // The installed icon, so the desktop's own rendering of it is used; our drawing where it is not
    // installed.
    QApplication::setWindowIcon(QIcon::fromTheme(u"jumplet"_s, QIcon(u":/icons/jumplet.svg"_s)));
    // A signal that arrives while Jumplet starts waits for the event loop, then quits it.
    const QuitOnTerminationSignals quitOnSignals;

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Caps Lock as a hyper key for jumping to applications."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulated(
        u"simulated"_s,
        u"Run over simulated system services, with every permission granted, to try Jumplet."_s);
    parser.addOption(simulated);
    // Read by the model from the command line itself.
    parser.addOption({u"onboarding"_s, u"Show the onboarding again."_s});
    parser.addOption({u"whats-new"_s, u"Highlight What's New."_s});
    const QCommandLineOption jump(
        u"jump"_s,
        u"Ask the running Jumplet to jump as Caps Lock and this key would. The key is its caption or key code."_s,
        u"key"_s);
    parser.addOption(jump);
    const QCommandLineOption list(u"list"_s, u"Print the running Jumplet's bindings, one per line."_s);
    parser.addOption(list);
    // Read above, before the application exists.
    parser.addOption(
        {u"allow-root"_s, u"Run as root, for a system-wide set-up: Jumplet refuses to otherwise."_s});
    parser.process(application);

    const SingleInstance::RuntimeFolder runtime = SingleInstance::runtimeFolder(QDir::tempPath());
    if (runtime.path.isEmpty()) {
        std::fprintf(stderr, "Jumplet cannot start: %s\n", qPrintable(runtime.error));
        return 1;
    }
    SingleInstance instance(runtime.path);
    if (parser.isSet(jump) || parser.isSet(list)) {
        // Only a client: it never takes the lock, so it cannot stand in the way of a Jumplet that starts.
        const SingleInstance::Outcome outcome = instance.sendToPrimary(
            parser.isSet(jump)
                ? InstanceProtocol::requestLine(InstanceProtocol::Command::jump, parser.value(jump).toUtf8())
                : InstanceProtocol::requestLine(InstanceProtocol::Command::list),
            clientConnectTimeoutMs);
        if (outcome.isNotRunning) {
            std::fputs("Jumplet is not running.\n", stderr);
            return 1;
        }
        if (!outcome.answer.error.isEmpty()) {
            std::fprintf(stderr, "Jumplet: %s\n", outcome.answer.error.constData());
            return 1;
        }
        for (const QByteArray& line : outcome.answer.lines)
            std::fprintf(stdout, "%s\n", line.constData());
        return 0;
    }
    if (!instance.becomePrimary()) {
        // What this start was asked to show, the running Jumplet shows instead.
        const InstanceProtocol::Command command =
            parser.isSet(u"onboarding"_s)  ? InstanceProtocol::Command::onboarding
            : parser.isSet(u"whats-new"_s) ? InstanceProtocol::Command::whatsNew
                                           : InstanceProtocol::Command::show;
        const SingleInstance::Outcome outcome =
            instance.sendToPrimary(InstanceProtocol::requestLine(command), startingPrimaryTimeoutMs);
        if (outcome.answer.error.isEmpty()) {
            std::fputs("Jumplet is already running: its window is shown.\n", stdout);
            return 0;
        }
        std::fprintf(stderr, "Jumplet cannot start: %s; %s\n", qPrintable(instance.error()),
                     outcome.answer.error.constData());
        return 1;
    }

    AppCopy::install();

    // The preferences live beside the profiles and counts in the local data folder, so that
    // JUMPLET_LOCAL_DIR moves everything together and a try-out with it leaves the real set-up untouched.
    const QHash<QString, QString> environment = SyncLocations::processEnvironment();
    const QString localFolder =
        SyncLocations::standard(Locations::folderName(), std::nullopt, u"JUMPLET_LOCAL_DIR"_s,
                                u"JUMPLET_PORTABLE_DIR"_s, environment)
            .local;
    auto defaults = std::make_shared<JSONFileUserDefaults>(QDir(localFolder).filePath(u"preferences.json"_s));

    // Declared before the delegate: the adapters in the model refer to the services it owns.
    PlatformAdapterFactory adapters(parser.isSet(simulated) ? PlatformAdapterFactory::Kind::simulated
                                                            : PlatformAdapterFactory::Kind::desktop);
    std::unique_ptr<AppModel> model = AppModelFactory::make(
        adapters.make(), defaults, environment, Locations::folderName(), AppCopy::Profiles::defaultName());
    adapters.followModel(*model);

    DesktopMotionSetting motion(QDBusConnection::sessionBus());
    const DesktopColorScheme colorScheme(QDBusConnection::sessionBus());
    AppDelegate::Options options{parser.isSet(simulated), &QSystemTrayIcon::isSystemTrayAvailable,
                                 [&motion] { return motion.reducesMotion(); }};
    options.offersGnomeShellPanelItem = adapters.switchesWindowsThroughGnomeShell();
    AppDelegate delegate(std::move(model), defaults, options);
    InstanceCommandHandler commands(delegate.model(), [&delegate] { delegate.showMainWindow(); });
    instance.setResponder(
        [&commands](const InstanceProtocol::Request& request) { return commands.answer(request); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::terminate);
    delegate.launch();
    return QApplication::exec();
}
