// The desktop adapters of Linux.
#include "PlatformAdapterFactory.h"

#include "Desktop/DesktopSystemValues.h"
#include "Desktop/SessionKeyboardOptions.h"
#include "Evdev/EvdevCapsLockRemapper.h"
#include "Evdev/EvdevHyperKeyEngine.h"
#include "Evdev/LinuxInputSystem.h"
#include "QProcessRunner.h"
#include "Udev/DevicePermissionsAdapter.h"
#include "Unavailable/UnavailableAppActivator.h"
#include "Unavailable/UnavailableInstalledApps.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

PlatformAdapters PlatformAdapterFactory::makeDesktop()
{
    QHash<QString, QString> environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& name : system.keys())
        environment.insert(name, system.value(name));

    // Reading the keyboard options runs small tools on the main thread: they must not hold it long.
    m_processRunner = std::make_unique<QProcessRunner>(std::chrono::seconds(2));
    auto keyboardOptions = std::make_shared<SessionKeyboardOptions>(*m_processRunner, environment);
    auto engine = std::make_shared<EvdevHyperKeyEngine>(std::make_shared<LinuxInputSystem>());
    auto remapper = std::make_unique<EvdevCapsLockRemapper>(
        engine, [keyboardOptions] { return keyboardOptions->read(); });
    DevicePermissionsAdapter::Paths paths;
    paths.installer = DevicePermissionsAdapter::findInstaller(QCoreApplication::applicationDirPath());

    return PlatformAdapters{std::make_shared<UnavailableInstalledApps>(),
                            std::make_unique<UnavailableAppActivator>(),
                            std::make_unique<DevicePermissionsAdapter>(paths),
                            std::move(remapper),
                            std::move(engine),
                            std::make_shared<DesktopSystemValues>()};
}
