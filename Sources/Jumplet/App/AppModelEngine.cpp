// The engine, the status polls and the jumps of AppModel.
#include "AppModel.h"

#include "Logic/CanonicalUuid.h"
#include "Logic/HyperKeyStateMachine.h"
#include "Model/HyperKeyTrigger.h"
#include "Model/KeyBindingList.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcAppModel)

namespace {

// Runs on the main thread after the current event, from whichever thread asks.
template <typename Function> void postToMainThread(Function function)
{
    // The call is queued even when the caller is already on the main thread, so the function never
    // runs inside the caller's own stack.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(function), Qt::QueuedConnection);
}

} // namespace

// Reads each system fact afresh and stores it through assign with its own change signal. Secure
// input is also polled on its own timer by pollSecureInput.
void AppModel::refreshSetupStatus()
{
    refreshPermissionStatus();
    refreshCapsLockConflict();
    assign(m_isNextWindowShortcutOff, m_systemValues->isNextWindowShortcutOff(),
           &AppModel::isNextWindowShortcutOffChanged);
    assign(m_isSecureInputBlocked, m_systemValues->isSecureInputEnabled(),
           &AppModel::isSecureInputBlockedChanged);
}

void AppModel::refreshCapsLockConflict()
{
    assign(m_capsLockRemappedBySystem, m_remapper->isCapsLockRemappedBySystem(),
           &AppModel::capsLockRemappedBySystemChanged);
    assign(m_raycastHyperKeyOnCapsLock, m_systemValues->isLauncherHyperKeyOnCapsLock(),
           &AppModel::raycastHyperKeyOnCapsLockChanged);
}

void AppModel::refreshPermissionStatus()
{
    setPermissionStatus(m_permissions->currentStatus());
}

void AppModel::switchOnWindowRaising()
{
    m_activator->switchOnWindowRaising();
}

// After the request and the settings pane, a permission poll starts if the hyper key is on. The
// engine then starts by itself once access is granted, with no further action from the user.
void AppModel::requestAccessibility()
{
    m_permissions->requestAccessibility();
    m_permissions->openAccessibilitySettings();
    schedulePermissionPollIfNeeded();
}

// The order matters. The remapping is undone first, and startEngineIfPossible applies it again
// only once permission is granted. The secure input watch and the repeating sync folder check
// start last.
void AppModel::start()
{
    // The hook's emergency exit stops it on its own thread; here it becomes the switch turned off, so the
    // engine stays off until the user turns it on again.
    m_eventTap->setEmergencyStopHandler([model = QPointer(this)] {
        postToMainThread([model] {
            // The model may have been destroyed between the hook's call on its own thread and this
            // turn of the main loop.
            if (model == nullptr)
                return;
            qCInfo(lcAppModel, "emergency exit: the hyper key is off");
            model->setHyperKeyEnabled(false);
        });
    });
    m_remapper->remove();
    armExternalChangeWatch();
    startEngineIfPossible();
    startSecureInputWatch();
    m_syncFolderCheck = new QTimer(this);
    m_syncFolderCheck->setInterval(m_syncFolderCheckInterval);
    connect(m_syncFolderCheck, &QTimer::timeout, this, &AppModel::followSyncFolder);
    m_syncFolderCheck->start();
}

// Polls only while the hyper key is on. The null check keeps at most one poll timer alive, so
// repeated requests do not stack timers.
void AppModel::schedulePermissionPollIfNeeded()
{
    if (!m_isHyperKeyEnabled || m_permissionPollTask != nullptr)
        return;
    m_permissionPollTask = new QTimer(this);
    m_permissionPollTask->setTimerType(Qt::PreciseTimer);
    m_permissionPollTask->setInterval(m_permissionPollInterval);
    connect(m_permissionPollTask, &QTimer::timeout, this, &AppModel::pollPermission);
    m_permissionPollTask->start();
    emit permissionPollTaskChanged();
}

void AppModel::pollPermission()
{
    setPermissionStatus(m_permissions->currentStatus());
    if (!m_permissionStatus.accessibilityGranted)
        return;
    // Cancelling first stops the timer from firing again, even though startEngineIfPossible also
    // cancels it.
    cancelPermissionPoll();
    startEngineIfPossible();
}

void AppModel::cancelPermissionPoll()
{
    if (m_permissionPollTask == nullptr)
        return;
    m_permissionPollTask->stop();
    // It may be the timer whose signal is being delivered right now.
    m_permissionPollTask->deleteLater();
    m_permissionPollTask = nullptr;
    emit permissionPollTaskChanged();
}

void AppModel::startSecureInputWatch()
{
    // Stopping any earlier watch first leaves exactly one secure input timer running.
    stopSecureInputWatch();
    m_secureInputPollTask = new QTimer(this);
    m_secureInputPollTask->setTimerType(Qt::PreciseTimer);
    m_secureInputPollTask->setInterval(m_secureInputPollInterval);
    connect(m_secureInputPollTask, &QTimer::timeout, this, &AppModel::pollSecureInput);
    // The first poll runs at once, so the flag is current before the first interval has passed.
    pollSecureInput();
    m_secureInputPollTask->start();
    emit secureInputPollTaskChanged();
}

void AppModel::stopSecureInputWatch()
{
    if (m_secureInputPollTask == nullptr)
        return;
    m_secureInputPollTask->stop();
    m_secureInputPollTask->deleteLater();
    m_secureInputPollTask = nullptr;
    emit secureInputPollTaskChanged();
}

void AppModel::pollSecureInput()
{
    assign(m_isSecureInputBlocked, m_systemValues->isSecureInputEnabled(),
           &AppModel::isSecureInputBlockedChanged);
}

// The path runs as follows. Any poll is cancelled, and the method returns if the switch is off or
// the tap already runs. Permission is then read, and a missing grant falls back to polling. Only
// then is the key remapped and the tap started.
void AppModel::startEngineIfPossible()
{
    cancelPermissionPoll();
    if (!m_isHyperKeyEnabled || m_eventTap->isRunning())
        return;
    setPermissionStatus(m_permissions->currentStatus());
    if (!m_permissionStatus.accessibilityGranted) {
        schedulePermissionPollIfNeeded();
        return;
    }
    m_remapper->apply();

    // These run on the keyboard's thread: they read only the snapshot, whose flag stands for the model being
    // alive, and reach the model only by posting to the main thread through a weak pointer.
    const QPointer<AppModel> model(this);
    // Each lambda holds its own shared references. The snapshot and system values therefore stay
    // valid on the keyboard's thread even after the model is gone.
    const std::shared_ptr<EngineSnapshot> snapshot = m_snapshot;
    const std::shared_ptr<SystemValues> systemValues = m_systemValues;
    // The double-click interval is read once here, so a change to it takes effect only when the
    // engine next starts. Both tap options read false once the model is no longer alive.
    auto machine = std::make_shared<HyperKeyStateMachine>(
        HyperKeyTrigger::virtualKeyCode,
        [snapshot] { return snapshot->isModelAlive && snapshot->sendsEscapeWhenTapped; },
        [snapshot] { return snapshot->isModelAlive && snapshot->togglesCapsLockOnDoubleTap; },
        m_systemValues->doubleClickInterval(), [systemValues] { return systemValues->uptime(); },
        [model](bool held) {
            postToMainThread([model, held] {
                if (model)
                    model->setHyperKeyHeld(held);
            });
        },
        [snapshot](PhysicalKeyCode keyCode) -> std::optional<HyperKeyAction> {
            if (!snapshot->isModelAlive)
                return std::nullopt;
            // The matching entry is copied out inside read, so nothing refers to the table once
            // the read is over.
            return snapshot->bindingLookup.read([keyCode](const BindingLookupTable& table) {
                const auto entry = table.constFind(keyCode);
                return entry == table.cend() ? std::nullopt : std::optional(*entry);
            });
        });

    // Only perform dispositions are posted to the main thread. Every disposition, of whatever
    // kind, is returned to the tap to decide the key event's fate.
    const bool started = m_eventTap->start([machine, model](const RawKeyEvent& event) {
        HyperKeyDisposition disposition = machine->handle(event);
        if (disposition.kind == HyperKeyDisposition::Kind::perform) {
            postToMainThread([model, action = disposition.action] {
                if (model)
                    model->perform(action);
            });
        }
        return disposition;
    });
    // A tap that fails to start undoes the remapping and waits for permission. Caps Lock therefore
    // never stays remapped without an engine behind it.
    if (!started) {
        m_remapper->remove();
        schedulePermissionPollIfNeeded();
    }
}

void AppModel::stopEngine()
{
    cancelPermissionPoll();
    m_eventTap->stop();
    m_remapper->remove();
    // Clears the held state, so a key that was down when the tap stopped is not left shown as
    // held.
    setHyperKeyHeld(false);
}

// Publishes a fresh table that the keyboard thread reads through the snapshot. The menu and layout
// keys are passed only when they are set.
void AppModel::rebuildLookup()
{
    const auto menuKeyCode = m_menuKey ? std::optional(m_menuKey->keyCode) : std::nullopt;
    const auto layoutKeyCode = m_layoutKey ? std::optional(m_layoutKey->keyCode) : std::nullopt;
    m_snapshot->bindingLookup.publish(KeyBindingList::lookupTable(m_bindings, menuKeyCode, layoutKeyCode));
}

void AppModel::perform(const HyperKeyAction& action)
{
    switch (action.kind) {
    case HyperKeyAction::Kind::showMenu:
        qCInfo(lcAppModel, "menu key: showing the window");
        // Either callback may be unset, and then the action is ignored.
        if (m_showMenu)
            m_showMenu();
        break;
    case HyperKeyAction::Kind::toggleLayout:
        if (m_toggleLayout)
            m_toggleLayout();
        break;
    case HyperKeyAction::Kind::toggleCapsLock:
        qCInfo(lcAppModel, "double tap: toggling Caps Lock");
        m_remapper->toggleCapsLock();
        break;
    case HyperKeyAction::Kind::activate:
        // Jumps from the keyboard always count.
        activate(action.bundleIdentifier, true);
        break;
    }
}

void AppModel::activate(const QString& bundleIdentifier, bool countsJump)
{
    // Returns at once; the jump runs on a later turn and its outcome arrives when the activator is done. The
    // outcome is delivered through the application object and finds the model through a weak pointer, since
    // a continuation whose context is gone before its future finishes aborts the process.
    QMetaObject::invokeMethod(
        this,
        [this, bundleIdentifier, countsJump] {
            // m_cyclesAcrossDesktops is read when the queued call runs, not when activate was
            // called.
            m_activator->activateOrCycle(bundleIdentifier, m_cyclesAcrossDesktops)
                .then(QCoreApplication::instance(), [model = QPointer(this), bundleIdentifier,
                                                     countsJump](const ActivationOutcome& outcome) {
                    if (model)
                        model->recordJump(bundleIdentifier, outcome, countsJump);
                });
        },
        Qt::QueuedConnection);
}

void AppModel::recordJump(const QString& bundleIdentifier, const ActivationOutcome& outcome, bool countsJump)
{
    // A failed activation is only logged. It changes neither the counts nor the last jump.
    if (!outcome.isSuccess()) {
        qCCritical(lcAppModel).noquote()
            << u"could not activate %1: %2"_s.arg(bundleIdentifier, outcome.reason);
        return;
    }
    qCInfo(lcAppModel).noquote() << u"%1: %2"_s.arg(bundleIdentifier, outcome.caseName());
    if (countsJump) {
        setBindings(KeyBindingList::recordingJump(m_bindings, bundleIdentifier));
        const auto counted =
            std::find_if(m_bindings.cbegin(), m_bindings.cend(), [&](const KeyBinding& binding) {
                return binding.bundleIdentifier == bundleIdentifier;
            });
        if (counted != m_bindings.cend()) {
            JumpCounts counts = m_jumpCounts;
            // The count is stored under the canonical id of the first binding for that app. It is
            // saved with the rest of the counts.
            counts.insert(CanonicalUuid::format(counted->id), counted->jumps);
            assign(m_jumpCounts, counts, &AppModel::jumpCountsChanged);
            saveJumpCounts();
        }
    }
    // The number rises by one on every successful jump, starting at 1. For example, two jumps to
    // the same app give 4 and then 5, so each one still reads as a change.
    assign(m_lastJump, std::optional(Jump{bundleIdentifier, m_lastJump ? m_lastJump->number + 1 : 1}),
           &AppModel::lastJumpChanged);
}
