/*
 * Tracks whether Jumplet's GNOME Shell extension can raise windows, and tries to get it running. A
 * service watcher follows the extension's name on the session bus. start() subscribes to the
 * shell's extension signals and calls refresh, which chains GetAll on the shell's Extensions
 * properties, then GetExtensionInfo for the uuid, then decide. decide either installs and enables
 * the extension for the next login or records why it is stopped. windowRaising reports available
 * while the name is on the bus and the stored reason otherwise, and windowRaisingChanged tells
 * listeners of changes.
 */
#include "GnomeShellExtensionSetup.h"

#include "Desktop/SessionKeyboardOptions.h"
#include "GnomeShellExtensionFiles.h"
#include "ProcessRunner.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcGnomeShellExtensionSetup, "GnomeShellExtensionSetup")

const QString GnomeShellExtensionSetup::extensionService = u"io.github.jumplet.Shell"_s;

namespace {

const QString shellService = u"org.gnome.Shell"_s;
const QString shellPath = u"/org/gnome/Shell"_s;
const QString extensionsInterface = u"org.gnome.Shell.Extensions"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString uuid = QString::fromLatin1(GnomeShellExtensionFiles::uuid);

// GNOME Shell's numbers for an extension's state and kind (ExtensionState, ExtensionType).
enum ExtensionState { enabled = 1, disabled = 2, initialized = 6, disabling = 7, enabling = 8 };
// Compared with the extension's reported type to tell a per-user extension from a system one.
constexpr int perUserExtension = 2;

// A dictionary from a reply, whether it came as a map or still as a D-Bus argument; empty for anything else.
QVariantMap dictionary(const QVariant& value)
{
    // Properties often arrive as a QDBusArgument that has not been demarshalled yet. Only the
    // a{sv} signature is cast; any other yields an empty map.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == u"a{sv}"_s)
            return qdbus_cast<QVariantMap>(argument);
        return {};
    }
    return value.toMap();
}

QVariant unwrapped(const QVariant& value)
{
    // Values from an a{sv} dictionary may still be wrapped in QDBusVariant; this strips one layer.
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// "43.9" or "46.rc": the major version, 0 when there is none.
int majorVersion(const QString& version)
{
    // Takes the text before the first dot, so "46.rc" gives 46, while "" or "rc" gives 0 because
    // toInt fails.
    return version.section(u'.', 0, 0).toInt();
}

QString gsettingsList(const QStringList& items)
{
    QStringList quoted;
    // Backslashes are escaped before quotes so the backslashes added for quotes are not doubled;
    // it's becomes 'it\'s', and the whole list reads like ['a', 'b'].
    for (QString item : items)
        quoted.append(u'\'' + item.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s) + u'\'');
    return u'[' + quoted.join(u", "_s) + u']';
}

} // namespace

GnomeShellExtensionSetup::GnomeShellExtensionSetup(const QDBusConnection& bus, Folders folders,
                                                   ProcessRunner& runner, QObject* parent)
    : QObject(parent), m_bus(bus), m_folders(std::move(folders)), m_runner(runner),
      m_watcher(new QDBusServiceWatcher(
          extensionService, bus,
          QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this))
{
    // The name appearing means the extension runs, whatever the stop reason, so listeners are told
    // directly without a refresh.
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        qCInfo(lcGnomeShellExtensionSetup, "the extension runs");
        m_running = true;
        emit windowRaisingChanged();
    });
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Once the name goes away the stored reason may be stale, so the shell is asked again
        // before listeners are told.
        m_running = false;
        refresh();
        emit windowRaisingChanged();
    });
}

bool GnomeShellExtensionSetup::isGnomeShellRunning(const QDBusConnection& bus)
{
    // A disconnected bus counts as no shell; isConnected is checked before the bus interface is
    // queried.
    return bus.isConnected() && bus.interface()->isServiceRegistered(shellService);
}

void GnomeShellExtensionSetup::start()
{
    // The watcher reports only later changes, so the current registration is read once here.
    m_running = m_bus.isConnected() && m_bus.interface()->isServiceRegistered(extensionService);
    if (m_running)
        qCInfo(lcGnomeShellExtensionSetup, "the extension runs");
    // A change in any extension's state or in any shell property triggers a full refresh.
    m_bus.connect(shellService, shellPath, extensionsInterface, u"ExtensionStateChanged"_s, this,
                  SLOT(refresh()));
    m_bus.connect(shellService, shellPath, propertiesInterface, u"PropertiesChanged"_s, this,
                  SLOT(refresh()));
    refresh();
}

GnomeShellExtensionSetup::WindowRaising GnomeShellExtensionSetup::windowRaising() const
{
    // m_stopReason keeps being updated while the extension runs, so it is ready as soon as the
    // name leaves the bus.
    return m_running ? WindowRaising::available : m_stopReason;
}

void GnomeShellExtensionSetup::switchOn()
{
    const auto enable = [this] {
        call(extensionsInterface, u"EnableExtension"_s, {uuid}, [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ErrorMessage)
                qCWarning(lcGnomeShellExtensionSetup, "GNOME Shell did not switch the extension on: %s",
                          qUtf8Printable(reply.errorMessage()));
            // Refreshing after the attempt, whether or not it succeeded, brings the stop reason up
            // to date.
            refresh();
        });
    };
    // m_userExtensionsEnabled is the value seen by the last decide.
    if (m_userExtensionsEnabled) {
        enable();
        return;
    }
    // User extensions are switched on first through the shell's property. EnableExtension follows
    // whatever that Set returns, even an error.
    call(propertiesInterface, u"Set"_s,
         {extensionsInterface, u"UserExtensionsEnabled"_s, QVariant::fromValue(QDBusVariant(true))},
         [enable](const QDBusMessage&) { enable(); });
}

void GnomeShellExtensionSetup::refresh()
{
    // Results flow from refresh to readExtension to decide, and a failing step marks window
    // raising unsupported.
    call(propertiesInterface, u"GetAll"_s, {extensionsInterface}, [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            qCWarning(lcGnomeShellExtensionSetup, "GNOME Shell does not tell about its extensions: %s",
                      qUtf8Printable(reply.errorMessage()));
            setStopReason(WindowRaising::unsupported);
            return;
        }
        // The first reply argument holds the property dictionary. A malformed one becomes empty,
        // which leaves the defaults in decide.
        readExtension(dictionary(reply.arguments().value(0)));
    });
}

void GnomeShellExtensionSetup::readExtension(const QVariantMap& shellProperties)
{
    // The shell properties are carried along so that decide sees both replies together.
    call(extensionsInterface, u"GetExtensionInfo"_s, {uuid},
         [this, shellProperties](const QDBusMessage& reply) {
             if (reply.type() == QDBusMessage::ErrorMessage) {
                 qCWarning(lcGnomeShellExtensionSetup, "GNOME Shell does not tell about the extension: %s",
                           qUtf8Printable(reply.errorMessage()));
                 setStopReason(WindowRaising::unsupported);
                 return;
             }
             decide(shellProperties, dictionary(reply.arguments().value(0)));
         });
}

void GnomeShellExtensionSetup::decide(const QVariantMap& shellProperties, const QVariantMap& extension)
{
    // A missing UserExtensionsEnabled defaults to true, so only an explicit false blocks per-user
    // extensions.
    m_userExtensionsEnabled = unwrapped(shellProperties.value(u"UserExtensionsEnabled"_s, true)).toBool();
    // A missing or unreadable ShellVersion gives 0, which later prevents installing.
    const int shellMajor = majorVersion(unwrapped(shellProperties.value(u"ShellVersion"_s)).toString());
    // An empty info dictionary is taken to mean the shell does not know the extension, so it is
    // installed and enabled for the next login.
    if (extension.isEmpty()) {
        installAndEnableForNextLogin(shellMajor);
        return;
    }
    // State and type arrive as numbers and are rounded, so 1.0 reads as enabled.
    const int state = qRound(unwrapped(extension.value(u"state"_s)).toDouble());
    const bool perUser = qRound(unwrapped(extension.value(u"type"_s)).toDouble()) == perUserExtension;
    // A per-user extension cannot run while user extensions are off, whatever its own state.
    if (perUser && !m_userExtensionsEnabled) {
        setStopReason(WindowRaising::switchedOff);
    } else if (state == disabled || state == initialized || state == disabling) {
        setStopReason(WindowRaising::switchedOff);
    } else if (state == enabled || state == enabling) {
        // Running, or about to: its name on the bus decides. Without it, an older copy runs until the next
        // login.
        setStopReason(WindowRaising::needsNewLogin);
    } else {
        // Any other state is logged together with the shell's error text for the extension.
        qCWarning(lcGnomeShellExtensionSetup, "GNOME Shell %s cannot run the extension (state %d): %s",
                  qUtf8Printable(QString::number(shellMajor)), state,
                  qUtf8Printable(unwrapped(extension.value(u"error"_s)).toString()));
        setStopReason(WindowRaising::unsupported);
    }
}

void GnomeShellExtensionSetup::installAndEnableForNextLogin(int shellMajorVersion)
{
    // Files are written only when no data folder has them; an installed copy is only enabled.
    if (GnomeShellExtensionFiles::installedFolder(m_folders.applicationFolders).isEmpty()) {
        // Without a version the entry point cannot be chosen, and without a data home there is
        // nowhere to write.
        if (shellMajorVersion == 0 || m_folders.dataHome.isEmpty()) {
            qCWarning(lcGnomeShellExtensionSetup,
                      "no shell version or data folder to install the extension for");
            setStopReason(WindowRaising::unsupported);
            return;
        }
        if (auto failure = GnomeShellExtensionFiles::installForUser(m_folders.dataHome, shellMajorVersion)) {
            qCWarning(lcGnomeShellExtensionSetup, "cannot install the extension: %s",
                      qUtf8Printable(*failure));
            setStopReason(WindowRaising::unsupported);
            return;
        }
        qCInfo(lcGnomeShellExtensionSetup, "installed the extension for GNOME Shell %d", shellMajorVersion);
    }
    // A newly enabled extension is taken up only at the next login, so success yields
    // needsNewLogin.
    setStopReason(addToEnabledExtensions() ? WindowRaising::needsNewLogin : WindowRaising::unsupported);
}

bool GnomeShellExtensionSetup::addToEnabledExtensions()
{
    // gsettings get prints a string list, parsed the same way as the keyboard options; a failing
    // run leaves the list unknown.
    const auto read = [this](const QString& key) -> std::optional<QStringList> {
        const auto result = m_runner.run(u"gsettings"_s, {u"get"_s, u"org.gnome.shell"_s, key},
                                         ProcessRunner::Output::capture);
        if (result.exitStatus != 0)
            return std::nullopt;
        return SessionKeyboardOptions::parseGSettingsList(result.standardOutput);
    };
    const auto write = [this](const QString& key, const QStringList& list) {
        return m_runner
                   .run(u"gsettings"_s, {u"set"_s, u"org.gnome.shell"_s, key, gsettingsList(list)},
                        ProcessRunner::Output::discard)
                   .exitStatus == 0;
    };
    const std::optional<QStringList> enabledList = read(u"enabled-extensions"_s);
    const std::optional<QStringList> disabledList = read(u"disabled-extensions"_s);
    // Both lists must be readable before either one is written.
    if (!enabledList || !disabledList) {
        qCWarning(lcGnomeShellExtensionSetup, "cannot read GNOME Shell's extension settings with gsettings");
        return false;
    }
    // The uuid is appended only when missing, so repeated runs do not duplicate it. A failed write
    // stops before the disabled list is touched.
    if (!enabledList->contains(uuid) && !write(u"enabled-extensions"_s, *enabledList + QStringList{uuid}))
        return false;
    // GNOME Shell keeps an extension off while it is listed in disabled-extensions, so the uuid is
    // removed from there too.
    if (disabledList->contains(uuid)) {
        QStringList rest = *disabledList;
        rest.removeAll(uuid);
        return write(u"disabled-extensions"_s, rest);
    }
    return true;
}

void GnomeShellExtensionSetup::setStopReason(WindowRaising reason)
{
    // An unchanged reason neither logs nor notifies, so repeated refreshes stay quiet.
    if (reason == m_stopReason)
        return;
    m_stopReason = reason;
    // While the extension runs, windowRaising reports available regardless, so the new reason is
    // stored without notice.
    if (m_running)
        return;
    if (reason == WindowRaising::needsNewLogin)
        qCInfo(lcGnomeShellExtensionSetup,
               "the extension is in place: GNOME Shell takes it up at the next login");
    else if (reason == WindowRaising::switchedOff)
        qCInfo(lcGnomeShellExtensionSetup, "the extension is switched off");
    emit windowRaisingChanged();
}

void GnomeShellExtensionSetup::call(const QString& interface, const QString& method,
                                    const QVariantList& arguments,
                                    std::function<void(const QDBusMessage&)> onReply)
{
    QDBusMessage message = QDBusMessage::createMethodCall(shellService, shellPath, interface, method);
    message.setArguments(arguments);
    // The watcher belongs to this object and is deleted after its reply; a call that outlasts
    // callTimeoutMs arrives as an error reply.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, onReply = std::move(onReply)] {
        watcher->deleteLater();
        onReply(watcher->reply());
    });
}
