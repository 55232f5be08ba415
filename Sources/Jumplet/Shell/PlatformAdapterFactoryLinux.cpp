// The desktop adapters of Linux.
#include "PlatformAdapterFactory.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Desktop/DesktopKeyboardSettings.h"
#include "Desktop/DesktopSystemValues.h"
#include "Desktop/SessionKeyboardOptions.h"
#include "Desktop/WindowSwitchingChoice.h"
#include "Evdev/EvdevCapsLockRemapper.h"
#include "Evdev/EvdevKeyCodes.h"
#include "GnomeShell/GnomeShellAppActivatorAdapter.h"
#include "GnomeShell/GnomeShellExtensionSetup.h"
#include "KeyboardService/KeyboardServiceCapsLockRemapper.h"
#include "KeyboardService/KeyboardServiceClient.h"
#include "KeyboardService/KeyboardServiceEventTap.h"
#include "KeyboardService/KeyboardServicePermissions.h"
#include "KWin/KWinAppActivatorAdapter.h"
#include "Model/KeyBindingList.h"
#include "QProcessRunner.h"
#include "QtKeyCodes.h"
#include "Sway/SwayAppActivatorAdapter.h"
#include "X11/X11AppActivatorAdapter.h"
#include "Xdg/LaunchOnlyAppActivator.h"
#include "Xdg/XdgAppCatalogAdapter.h"
#include "Xdg/XdgLauncher.h"
#include "Xdg/XdgLoginItem.h"
#include "Xkb/XkbKeyLayoutTranslation.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

// Log lines here record which window-switching mechanism was chosen, and why.
Q_LOGGING_CATEGORY(lcPlatformAdapters, "PlatformAdapterFactory")

using namespace Qt::StringLiterals;

namespace {

// The one way this session lets Jumplet raise and cycle windows. Where no protocol allows it (other Wayland
// desktops), launching the entry again raises most single-instance applications.
std::unique_ptr<AppActivatorPort> makeActivator(const std::shared_ptr<XdgAppCatalogAdapter>& catalogue,
                                                const XdgLauncher& launcher, const XdgEnvironment& xdg,
                                                ProcessRunner& runner, bool& throughGnomeShell)
{
    // Both callbacks serve every window-switching adapter. identify shares the catalogue, and
    // launch copies the launcher, whose reference here points at a temporary made by the caller.
    const auto identify = [catalogue](const QString& bundleIdentifier) {
        return catalogue->windowOwnership(bundleIdentifier);
    };
    const auto launch = [launcher](const QString& bundleIdentifier) {
        return launcher.launch(bundleIdentifier);
    };

    const QDBusConnection bus = QDBusConnection::sessionBus();
    using BusCompositor = WindowSwitchingChoice::BusCompositor;
    // KWin is checked first, so a bus that somehow shows both compositors counts as KWin.
    const BusCompositor onBus = KWinAppActivatorAdapter::isKWinRunning(bus) ? BusCompositor::kwin
                                : GnomeShellExtensionSetup::isGnomeShellRunning(bus)
                                    ? BusCompositor::gnomeShell
                                    : BusCompositor::none;
    // The choice weighs the session's environment variables together with the compositor found on
    // the bus, and gives a reason that each branch logs.
    const WindowSwitchingChoice choice =
        WindowSwitchingChoice::forSession(QProcessEnvironment::systemEnvironment(), onBus);
    switch (choice.mechanism) {
    case WindowSwitchingChoice::Mechanism::swayIpc:
        qCInfo(lcPlatformAdapters, "switching windows through the sway or i3 IPC socket (%s)",
               qUtf8Printable(choice.because));
        return std::make_unique<SwayAppActivatorAdapter>(choice.socketPath, identify, launch);
    case WindowSwitchingChoice::Mechanism::kwinScripting:
        qCInfo(lcPlatformAdapters, "switching windows through KWin scripting (%s)",
               qUtf8Printable(choice.because));
        return std::make_unique<KWinAppActivatorAdapter>(
            bus, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), identify, launch);
    case WindowSwitchingChoice::Mechanism::gnomeShellExtension: {
        qCInfo(lcPlatformAdapters, "switching windows through Jumplet's GNOME Shell extension (%s)",
               qUtf8Printable(choice.because));
        GnomeShellExtensionSetup::Folders folders{
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), xdg.applicationFolders()};
        // The activator below takes ownership of the setup and keeps it alive.
        auto setup = std::make_unique<GnomeShellExtensionSetup>(bus, std::move(folders), runner);
        // Set only in this branch; the member stays false for every other mechanism.
        throughGnomeShell = true;
        // Started before it is handed over, so the extension is being installed or enabled while
        // the rest of the adapters are built.
        setup->start();
        return std::make_unique<GnomeShellAppActivatorAdapter>(bus, std::move(setup), identify, launch);
    }
    case WindowSwitchingChoice::Mechanism::ewmh:
        qCInfo(lcPlatformAdapters, "switching windows through the X server, EWMH (%s)",
               qUtf8Printable(choice.because));
        return std::make_unique<X11AppActivatorAdapter>(identify, launch);
    case WindowSwitchingChoice::Mechanism::launchOnly:
        // Falls through to the launch-only fallback below, which also catches any mechanism this
        // switch does not list.
        break;
    }
    qCInfo(lcPlatformAdapters,
           "this desktop lets no program raise another's windows, jumps launch the entry (%s)",
           qUtf8Printable(choice.because));
    return std::make_unique<LaunchOnlyAppActivator>(launcher);
}

// X11 and Wayland windows carry the XKB key code, the evdev code plus 8, which names the key's position.
std::optional<PhysicalKeyCode> keyPressTranslation(const KeyPress& press)
{
    // The range keeps the subtraction inside quint16: a scan code of 38 gives evdev code 30, and
    // 0xffff + 8 gives 0xffff. Below 8 (for instance 0, when no scan code is known) the Qt key
    // decides instead.
    if (press.nativeScanCode >= 8 && press.nativeScanCode <= 0xffff + 8)
        return EvdevKeyCodes::canonical(quint16(press.nativeScanCode - 8));
    return QtKeyCodes::canonical(press.qtKey);
}

// The keyboard service runs the hyper key itself, so it must know the model's tap settings and which keys
// are bound; the actions stay in the model, which looks them up when the service reports a chord.
void feedKeyboardService(KeyboardServiceClient& client, const AppModel& model, double doubleTapInterval)
{
    // Starts from the client's current settings, so fields the model does not own keep their
    // values.
    KeyboardServiceProtocol::TapSettings settings = client.settings();
    settings.sendsEscapeWhenTapped = model.sendsEscapeWhenTapped();
    settings.togglesCapsLockOnDoubleTap = model.togglesCapsLockOnDoubleTap();
    // Seconds become rounded milliseconds: 0.4 s gives 400, 0.0004 s rounds to 0 and is raised to
    // 1, and anything over the protocol's maximum is cut to it.
    settings.doubleTapIntervalMs =
        std::clamp(int(doubleTapInterval * 1000 + 0.5), 1, KeyboardServiceProtocol::maxDoubleTapIntervalMs);
    client.setSettings(settings);

    const auto menuKeyCode = model.menuKey() ? std::optional(model.menuKey()->keyCode) : std::nullopt;
    const auto layoutKeyCode = model.layoutKey() ? std::optional(model.layoutKey()->keyCode) : std::nullopt;
    // The menu and layout keys go into the table alongside the ordinary bindings, marked by their
    // own action kinds.
    const BindingLookupTable table =
        KeyBindingList::lookupTable(model.bindings(), menuKeyCode, layoutKeyCode);
    KeyboardServiceProtocol::BoundKeys bound;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        // If several entries carry one of the two special kinds, the last one visited wins.
        // Ordinary keys past maxBoundKeys are dropped, so which ones are kept depends on the
        // table's order.
        if (entry->kind == HyperKeyAction::Kind::showMenu)
            bound.menuKeyCode = entry.key();
        else if (entry->kind == HyperKeyAction::Kind::toggleLayout)
            bound.layoutKeyCode = entry.key();
        else if (bound.keyCodes.size() < KeyboardServiceProtocol::maxBoundKeys)
            bound.keyCodes.append(entry.key());
    }
    // Whatever order the table had, the service receives the ordinary keys in ascending order.
    std::sort(bound.keyCodes.begin(), bound.keyCodes.end());
    client.setBoundKeys(bound);
}

// The box has no parent and deletes itself when closed. show() does not block, so the failing code
// path returns at once.
void reportInstallFailure(const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Warning, AppCopy::text("keyboardService.installFailedTitle"),
                                message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace

PlatformAdapters PlatformAdapterFactory::makeDesktop()
{
    // Reading the keyboard options and GNOME Shell's extension settings runs small tools on the main thread:
    // they must not hold it long.
    m_processRunner = std::make_unique<QProcessRunner>(std::chrono::seconds(2));
    // Read once and shared by the XDG lookups and the keyboard options.
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    const XdgEnvironment xdg(system);
    auto catalogue = std::make_shared<XdgAppCatalogAdapter>(xdg);
    std::unique_ptr<AppActivatorPort> activator =
        makeActivator(catalogue, XdgLauncher(xdg), xdg, *m_processRunner, m_throughGnomeShell);

    // The options come from the session's tools through the process runner, with its two-second
    // limit per run.
    auto keyboardOptions = std::make_shared<SessionKeyboardOptions>(*m_processRunner, system);
    auto keyboardService =
        std::make_shared<KeyboardServiceClient>(KeyboardServiceClient::socketPathFromEnvironment());
    // The remapper reads the options anew each time it calls the lambda, not once here.
    auto remapper = std::make_unique<KeyboardServiceCapsLockRemapper>(
        keyboardService, [keyboardOptions] { return keyboardOptions->read(); });
    auto systemValues = std::make_shared<DesktopSystemValues>();
    const AppIconLookup appIcon = [catalogue](const QString& bundleIdentifier) {
        return catalogue->icon(bundleIdentifier);
    };
    // Runs in followModel. The follower's copies of the shared pointers keep the client and the
    // system values alive as long as the follower exists.
    m_modelFollower = [keyboardService, systemValues](AppModel& model) {
        // The double-click interval is read at each feed, so a change to it reaches the service
        // with the next model change.
        const auto feed = [keyboardService, systemValues, &model] {
            feedKeyboardService(*keyboardService, model, systemValues->doubleClickInterval());
        };
        // The client is the connection context, so these connections end when the client is
        // destroyed; the model must outlive the client or be destroyed first.
        for (const auto changed :
             {&AppModel::bindingsChanged, &AppModel::menuKeyChanged, &AppModel::layoutKeyChanged,
              &AppModel::sendsEscapeWhenTappedChanged, &AppModel::togglesCapsLockOnDoubleTapChanged})
            QObject::connect(&model, changed, keyboardService.get(), feed);
        // A lost service shows as the missing permission until the connection is made again.
        QObject::connect(keyboardService.get(), &KeyboardServiceClient::connectedChanged, &model,
                         &AppModel::refreshPermissionStatus);
        // An immediate feed gives the service settings and keys before the model changes for the
        // first time.
        feed();
    };

    // Positional, so the order must match PlatformAdapters' members; here the key-press
    // translation and the icon lookup fill the two slots the simulated set leaves empty.
    return PlatformAdapters{
        std::move(catalogue),
        std::move(activator),
        std::make_unique<KeyboardServicePermissions>(
            keyboardService,
            KeyboardServicePermissions::besideProgram(QCoreApplication::applicationDirPath()),
            reportInstallFailure),
        std::make_unique<XdgLoginItem>(QStringLiteral("jumplet"), QCoreApplication::applicationFilePath(),
                                       xdg),
        std::move(remapper),
        std::make_shared<KeyboardServiceEventTap>(keyboardService),
        systemValues,
        std::make_shared<KeyLabel>(XkbKeyLayoutTranslation::forSession()),
        keyPressTranslation,
        appIcon,
        desktopFacts()};
}

PlatformFacts PlatformAdapterFactory::desktopFacts()
{
    // The simulated set reaches this point without makeDesktop having run, so the runner is made
    // here when missing.
    if (!m_processRunner)
        m_processRunner = std::make_unique<QProcessRunner>(std::chrono::seconds(2));
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // A separate reader from makeDesktop's, held by the lambdas below.
    auto options = std::make_shared<SessionKeyboardOptions>(*m_processRunner, system);
    // Tools are found by searching PATH for their names.
    auto settings = std::make_shared<DesktopKeyboardSettings>(
        system, [](const QString& name) { return QStandardPaths::findExecutable(name); });
    // Keeps, in their original order, only the options that remap Caps Lock when tested one at a
    // time.
    const auto takingCapsLock = [](const QStringList& all) {
        QStringList taking;
        for (const QString& option : all) {
            if (EvdevCapsLockRemapper::remapsCapsLock({option}))
                taking.append(option);
        }
        return taking;
    };

    PlatformFacts facts;
    // Left empty when the desktop has no settings command. The first word is the program, and the
    // remaining words are its arguments.
    if (const QStringList command = settings->openCommand(); !command.isEmpty()) {
        facts.keyboardSettings.open = [command] {
            // A failure to start is only logged; the caller is not told.
            if (!QProcess::startDetached(command.first(), command.mid(1)))
                qCWarning(lcPlatformAdapters, "could not start %s", qUtf8Printable(command.join(u' ')));
        };
    }
    // Read anew at each call, so the list matches the session's current options.
    facts.keyboardSettings.capsLockOptions = [options, takingCapsLock] {
        return takingCapsLock(options->read());
    };
    // The command is built from all options together with the subset that takes Caps Lock.
    facts.keyboardSettings.removalCommand = [options, settings, takingCapsLock] {
        const QStringList all = options->read();
        return settings->removalCommand(all, takingCapsLock(all));
    };
    // A path inside the Qt resource system, not on disk.
    facts.capsLockHelpPicture = u":/images/CapsLockOptionsHelp.svg"_s;
    return facts;
}
