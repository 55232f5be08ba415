// The soak of the running program, run by scripts/soak.sh: jumplet's own model, stores, synchronisation,
// tray and windows, built as main.cpp builds them, with the Linux keyboard engine on its own thread over fake
// keyboards. A storm of key events goes through the engine while the driver edits bindings, switches
// profiles and switches synchronisation between two folders; an outside process (the script) rewrites the
// binding files of the digit keys meanwhile. At the end the folders must hold exactly what the driver did,
// the model what its folder holds, no key may be left down, and resident memory must have stayed flat.
//
// jumplet_soak <seconds> <data folder> <allowed growth in KiB>; exit status 0 when every check held.
#include "FakeInputSystem.h"
#include "PortDoubles.h"

#include "AppCopy.h"
#include "AppDelegate.h"
#include "AppModelFactory.h"
#include "Evdev/EvdevCapsLockRemapper.h"
#include "Evdev/EvdevHyperKeyEngine.h"
#include "Model/KeyBindingList.h"
#include "Storage/FolderCopy.h"
#include "Storage/JSONFileUserDefaults.h"
#include "Storage/KeyBindingFileStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The letters the driver binds (macOS key codes) and the evdev codes the storm types.
const QList<PhysicalKeyCode> driverKeys{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 31, 32, 34};
// Twenty codes, as driverKeys has twenty entries; Storm::run picks among them uniformly with
// bounded(size).
const quint16 stormKeys[] = {KEY_A, KEY_S, KEY_D, KEY_F, KEY_H, KEY_G, KEY_Z, KEY_X, KEY_C, KEY_V,
                             KEY_B, KEY_Q, KEY_W, KEY_E, KEY_R, KEY_Y, KEY_T, KEY_O, KEY_U, KEY_I};
// setBinding targets app(0) to app(7), so the driver's bindings carry at most eight distinct
// bundle identifiers.
constexpr int appCount = 8;

// key code -> application, for the driver's keys of one bindings folder.
using Keys = QMap<PhysicalKeyCode, QString>;

// Atomic because the message handler may run on the engine thread as well as the main one; any
// count above zero fails the soak.
std::atomic<int> unreadableFiles = 0;
// Counts logged lines that begin with "could not"; any count above zero fails the soak.
std::atomic<int> failures = 0;

// Installed as the only message handler, so debug and info lines, and warnings with other
// prefixes, are dropped without being printed.
void countLogLines(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtWarningMsg || type == QtFatalMsg) {
        if (message.startsWith(u"skipping unreadable binding file"_s))
            ++unreadableFiles;
        else if (message.startsWith(u"could not"_s))
            ++failures;
        else
            return;
        // Only lines that were counted reach stderr, which keeps the soak's output to the failures
        // it checks.
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

// Counts the entries of /proc/self/fd; the end check allows 16 more than the count taken at the
// fifth memory sample.
int openDescriptors()
{
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// Reads VmRSS from /proc/self/status: a line "VmRSS:   123456 kB" gives mid(6) trimmed "123456
// kB", whose first word is 123456.
qint64 residentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    // -1 also when the file opens but has no VmRSS line.
    return -1;
}

// For example app(3) gives bundle identifier "org.soak.app3" and name "App 3", with the third
// field left empty.
AppInfo app(int index)
{
    return AppInfo{u"org.soak.app%1"_s.arg(index), u"App %1"_s.arg(index), {}};
}

// Maps key code to bundle identifier for the driver's keys only; a key seen twice is reported
// under where, and the later binding wins in the map.
Keys driverKeysOf(const QList<KeyBinding>& bindings, QStringList& problems, const QString& where)
{
    Keys keys;
    for (const KeyBinding& binding : bindings) {
        // Bindings on keys outside driverKeys are skipped, so bindings written by anyone else
        // never enter the comparison.
        if (!driverKeys.contains(binding.key.keyCode))
            continue;
        if (keys.contains(binding.key.keyCode))
            problems.append(u"%1: key %2 bound twice"_s.arg(where).arg(binding.key.keyCode));
        keys.insert(binding.key.keyCode, binding.bundleIdentifier);
    }
    return keys;
}

// Every application is there and comes forward at once; nothing is recorded, so nothing grows.
class ReadyActivator : public AppActivatorPort {
public:
    // Both arguments are ignored; every call resolves at once as activated.
    QFuture<ActivationOutcome> activateOrCycle(const QString&, bool) override
    {
        return QtFuture::makeReadyFuture(ActivationOutcome::activated());
    }
};

// Types on one fake keyboard until told to stop: plain letters, hyper chords and taps of Caps Lock.
class Storm {
public:
    explicit Storm(std::shared_ptr<FakeKeyboard> keyboard) : m_keyboard(std::move(keyboard)) {}

    // stop must run before the Storm is destroyed, since destroying a joinable std::thread calls
    // std::terminate.
    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        // run checks the flag only between sequences, so a chord in progress still ends with its
        // letter and Caps Lock released.
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Written on the storm thread and read by main after stop, hence atomic.
    long events() const { return m_events; }

private:
    // The 150 µs pause caps the storm at roughly 6,600 events per second, plus the cost of
    // sendKeyEvent itself.
    void send(quint16 code, qint32 value)
    {
        m_keyboard->sendKeyEvent(code, value);
        ++m_events;
        std::this_thread::sleep_for(std::chrono::microseconds(150));
    }

    void run()
    {
        // Fixed seed: the same sequence of keys every run, though its timing against the driver
        // varies.
        QRandomGenerator random(7);
        while (!m_stopping) {
            const quint16 letter = stormKeys[random.bounded(int(std::size(stormKeys)))];
            // 0 to 91 gives plain taps (92%), 92 to 96 hyper chords (5%), 97 to 99 bare Caps Lock
            // taps (3%).
            const int kind = random.bounded(100);
            if (kind < 92) {
                send(letter, 1);
                send(letter, 0);
            } else if (kind < 97) {
                send(KEY_CAPSLOCK, 1);
                send(letter, 1);
                // One chord in four adds an autorepeat event (value 2) before the release.
                if (random.bounded(4) == 0)
                    send(letter, 2);
                send(letter, 0);
                send(KEY_CAPSLOCK, 0);
            } else {
                send(KEY_CAPSLOCK, 1);
                send(KEY_CAPSLOCK, 0);
            }
        }
    }

    std::shared_ptr<FakeKeyboard> m_keyboard;
    std::thread m_thread;
    std::atomic<bool> m_stopping = false;
    std::atomic<long> m_events = 0;
};

// The interface's side: one command after another, with what each should leave in the folders.
class Driver {
public:
    // Records the driver keys of the starting folder as its first expectation.
    Driver(AppModel& model, QString local, QStringList drives)
        : m_model(model), m_local(std::move(local)), m_drives(std::move(drives))
    {
        // switchSync sets m_chosenFolder just before setSync(SyncMode::custom), so the chooser
        // answers with the drive it picked.
        m_model.setFolderChooser([this] { return m_chosenFolder; });
        const QString folder = currentFolder();
        for (const KeyBinding& binding : m_model.bindings()) {
            if (driverKeys.contains(binding.key.keyCode))
                m_expected[folder].insert(binding.key.keyCode, binding.bundleIdentifier);
        }
    }

    // Runs every 2 ms from the commands timer; a switch the model has finished is closed first, so
    // its copy lands in the expectations before further edits.
    void step()
    {
        if (m_pendingSwitch && !m_model.isSyncSwitching())
            endSwitch();
        // Odds: set 40%, remove 15%, move 10%, switch profile 10%, create 4%, delete 3%, switch
        // synchronisation 4%, toggle the number row 14%.
        const int kind = int(m_random.bounded(100));
        if (kind < 40)
            setBinding();
        else if (kind < 55)
            removeBinding();
        else if (kind < 65)
            moveBinding();
        else if (kind < 75)
            switchProfile();
        else if (kind < 79)
            createProfile();
        else if (kind < 82)
            deleteProfile();
        else if (kind < 86)
            switchSync();
        else
            m_model.setShowsNumberRow(!m_model.showsNumberRow());
        // Counts every step, including ones that returned without calling the model.
        ++m_commands;
    }

    // True from switchSync until endSwitch has run, even after the model itself has finished.
    bool isSwitching() const { return m_pendingSwitch || m_model.isSyncSwitching(); }
    void finishSwitch()
    {
        if (m_pendingSwitch && !m_model.isSyncSwitching())
            endSwitch();
    }
    long commands() const { return m_commands; }
    long syncSwitches() const { return m_syncSwitches; }
    long refusedEdits() const { return m_refusedEdits; }
    const QHash<QString, Keys>& expected() const { return m_expected; }
    // The key under which m_expected holds the active profile's bindings.
    QString currentFolder() const { return m_model.locations().bindingsFolder(m_model.activeProfile().id); }

private:
    PhysicalKeyCode randomKey() { return driverKeys.at(int(m_random.bounded(driverKeys.size()))); }

    // Chooses only among the model's current bindings on driver keys; nullopt when there are none.
    std::optional<KeyBinding> randomBinding()
    {
        QList<KeyBinding> candidates;
        for (const KeyBinding& binding : m_model.bindings()) {
            if (driverKeys.contains(binding.key.keyCode))
                candidates.append(binding);
        }
        if (candidates.isEmpty())
            return std::nullopt;
        return candidates.at(int(m_random.bounded(candidates.size())));
    }

    void setBinding()
    {
        const PhysicalKeyCode key = randomKey();
        const AppInfo target = app(int(m_random.bounded(appCount)));
        // Read before the call: an edit made while the model is switching synchronisation is
        // counted as refused and leaves the expectation unchanged, though the model is still
        // asked.
        const bool refused = m_model.isSyncSwitching();
        m_refusedEdits += refused;
        m_model.setBinding(BoundKey{key, m_model.keyLabel().label(key)}, target);
        if (!refused)
            m_expected[currentFolder()].insert(key, target.bundleIdentifier);
    }

    void removeBinding()
    {
        const std::optional<KeyBinding> binding = randomBinding();
        if (!binding)
            return;
        const bool refused = m_model.isSyncSwitching();
        m_refusedEdits += refused;
        m_model.removeBinding(binding->id);
        if (!refused)
            m_expected[currentFolder()].remove(binding->key.keyCode);
    }

    void moveBinding()
    {
        const std::optional<KeyBinding> binding = randomBinding();
        const PhysicalKeyCode to = randomKey();
        // Nothing is counted or expected when there is no binding or the key would not change.
        if (!binding || binding->key.keyCode == to)
            return;
        const bool refused = m_model.isSyncSwitching();
        m_refusedEdits += refused;
        m_model.moveBinding(binding->key.keyCode, BoundKey{to, m_model.keyLabel().label(to)});
        if (refused)
            return;
        // A move onto a bound key swaps: with A on app1 and S on app2, moving A to S gives S app1
        // and A app2; onto an unbound D it gives D app1 and clears A.
        Keys& keys = m_expected[currentFolder()];
        const std::optional<QString> there =
            keys.contains(to) ? std::optional(keys.value(to)) : std::optional<QString>();
        keys.insert(to, binding->bundleIdentifier);
        if (there)
            keys.insert(binding->key.keyCode, *there);
        else
            keys.remove(binding->key.keyCode);
    }

    // May pick the active profile; expectations are kept per folder, so none change here.
    void switchProfile()
    {
        const QList<Profile> profiles = m_model.profiles();
        m_model.switchToProfile(profiles.at(int(m_random.bounded(profiles.size()))).id);
    }

    void createProfile()
    {
        // Keeps the number of profiles at four or fewer.
        if (m_model.profiles().size() >= 4)
            return;
        const QString from = currentFolder();
        const Keys copied = m_expected.value(from);
        const int before = int(m_model.profiles().size());
        m_model.createProfile();
        // Recorded only when a profile was added, under the folder active after the call, as a
        // copy of the folder that was active before.
        if (m_model.profiles().size() > before)
            m_expected[currentFolder()] = copied;
    }

    void deleteProfile()
    {
        const QList<Profile> profiles = m_model.profiles();
        if (profiles.size() < 2)
            return;
        const Profile doomed = profiles.at(int(m_random.bounded(profiles.size())));
        // Taken before deletion, and its expectation is dropped only when the profile count
        // actually fell.
        const QString folder = m_model.locations().bindingsFolder(doomed.id);
        m_model.deleteProfile(doomed.id);
        if (m_model.profiles().size() < profiles.size())
            m_expected.remove(folder);
    }

    // Off, or one of the two drives; a question about bindings already there is answered either way.
    void switchSync()
    {
        // One switch at a time; the next waits until endSwitch has run.
        if (isSwitching())
            return;
        const QString from = m_model.locations().portable;
        // 0 turns synchronisation off, back to the local folder; 1 and 2 pick drive-a and drive-b;
        // a choice equal to the current folder does nothing.
        const int choice = int(m_random.bounded(3));
        const QString to = choice == 0 ? m_local : m_drives.at(choice - 1);
        if (to == from)
            return;
        const bool sourceExists = FolderCopy::exists(QDir(from).filePath(u"bindings"_s));
        const bool targetExists = FolderCopy::exists(QDir(to).filePath(u"bindings"_s));
        // Turning off copies whenever the source has bindings; a custom folder with files already
        // there copies only when replace is chosen, and otherwise only into a folder without
        // bindings.
        bool copies = sourceExists;
        if (choice == 0) {
            m_model.setSync(SyncMode::off);
        } else {
            m_chosenFolder = to;
            m_model.setSync(SyncMode::custom);
            if (m_model.pendingCloudFiles()) {
                const bool replaces = m_random.bounded(2) == 0;
                copies = sourceExists && replaces;
                m_model.confirmSync(replaces ? SyncStart::replaceCloud : SyncStart::adoptCloud);
            } else {
                copies = sourceExists && !targetExists;
            }
        }
        // Applied to the expectations by endSwitch once the model reports the switch has ended.
        m_pendingSwitch = PendingSwitch{from, to, copies};
        ++m_syncSwitches;
    }

    void endSwitch()
    {
        const PendingSwitch done = *m_pendingSwitch;
        // Reset before the early return, so a failed switch does not stay pending.
        m_pendingSwitch.reset();
        if (m_model.syncFailure() || !done.copies)
            return;
        // Only the expectation for the folder named bindings is carried to the target root.
        m_expected[QDir(done.to).filePath(u"bindings"_s)] =
            m_expected.value(QDir(done.from).filePath(u"bindings"_s));
    }

    struct PendingSwitch {
        QString from;
        QString to;
        bool copies = false;
    };

    AppModel& m_model;
    QString m_local;
    QStringList m_drives;
    // Empty until the first switch to a drive.
    std::optional<QString> m_chosenFolder;
    std::optional<PendingSwitch> m_pendingSwitch;
    // Keyed by bindings folder path; a folder with no entry is expected to hold no driver
    // bindings, as value() returns an empty map.
    QHash<QString, Keys> m_expected;
    // A fixed seed of its own, apart from the storm's.
    QRandomGenerator m_random{11};
    long m_commands = 0;
    long m_syncSwitches = 0;
    long m_refusedEdits = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Exit status 2 for wrong usage, 1 for failed checks.
    if (arguments.size() != 4) {
        std::fputs("usage: jumplet_soak <seconds> <data folder> <allowed growth in KiB>\n", stderr);
        return 2;
    }
    // A value that does not parse becomes 0: zero seconds ends the run at once, zero growth allows
    // none.
    const int seconds = arguments.at(1).toInt();
    const QString data = QDir(arguments.at(2)).absolutePath();
    const qint64 allowedGrowth = arguments.at(3).toLongLong();
    const QString local = QDir(data).filePath(u"local"_s);
    const QStringList drives{QDir(data).filePath(u"drive-a"_s), QDir(data).filePath(u"drive-b"_s)};
    for (const QString& folder : drives)
        QDir().mkpath(folder);
    // Installed before the model is built, so warnings while loading are counted too.
    qInstallMessageHandler(countLogLines);
    AppCopy::install();

    auto defaults = std::make_shared<JSONFileUserDefaults>(QDir(local).filePath(u"preferences.json"_s));
    auto input = std::make_shared<FakeInputSystem>(false);
    const std::shared_ptr<FakeKeyboard> keyboard = input->addKeyboard(u"/dev/input/event3"_s);
    auto engine = std::make_shared<EvdevHyperKeyEngine>(input);
    PlatformAdapters adapters{std::make_shared<FakeInstalledApps>(),
                              std::make_unique<ReadyActivator>(),
                              std::make_unique<FakePermissions>(),
                              std::make_unique<FakeLoginItem>(),
                              std::make_unique<EvdevCapsLockRemapper>(engine, [] { return QStringList(); }),
                              engine,
                              std::make_shared<FakeSystemValues>(),
                              std::make_shared<KeyLabel>(),
                              {},
                              {},
                              {}};
    // JUMPLET_LOCAL_DIR puts the model's local data under <data>/local, the folder the driver
    // compares against.
    std::unique_ptr<AppModel> built =
        AppModelFactory::make(std::move(adapters), defaults, {{u"JUMPLET_LOCAL_DIR"_s, local}},
                              Locations::folderName(), u"Default"_s);
    AppDelegate delegate(std::move(built), defaults,
                         AppDelegate::Options{true, [] { return false; }, [] { return true; }});
    AppModel& model = delegate.model();
    delegate.launch();
    // Without a running engine the storm's events would go nowhere.
    if (!engine->isRunning()) {
        std::fputs("the keyboard engine did not start\n", stderr);
        return 1;
    }

    Driver driver(model, local, drives);
    Storm storm(keyboard);
    QList<qint64> resident;
    int descriptorsAtWarmUp = -1;
    QTimer commands;
    QObject::connect(&commands, &QTimer::timeout, &application, [&driver] { driver.step(); });
    QTimer sampling;
    // One sample a second; the descriptor count is taken at the fifth, and stays -1 if the run
    // ends first.
    QObject::connect(&sampling, &QTimer::timeout, &application, [&resident, &descriptorsAtWarmUp] {
        resident.append(residentKiB());
        if (resident.size() == 5)
            descriptorsAtWarmUp = openDescriptors();
    });
    storm.start();
    // Commands every 2 ms and memory samples every second, until the single shot quits the event
    // loop.
    commands.start(2);
    sampling.start(1000);
    QTimer::singleShot(std::chrono::seconds(seconds), &application, &QCoreApplication::quit);
    QApplication::exec();

    // Stopping the timers and joining the storm first means no new commands or key events arrive
    // while things settle.
    commands.stop();
    sampling.stop();
    storm.stop();
    // Let the last switch end and the engine and the model catch up with the last events and file changes.
    QElapsedTimer settling;
    settling.start();
    // Settles at least 1.5 s, longer while a switch is open or the hyper key is held, for about 60
    // s at most.
    while (settling.elapsed() < 1500 || driver.isSwitching() || model.isHyperKeyHeld()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        driver.finishSwitch();
        if (settling.elapsed() > 60000)
            break;
    }
    const qint64 settled = settling.elapsed();

    QStringList problems;
    if (driver.isSwitching())
        problems.append(u"a synchronisation switch never ended"_s);
    // Every folder expected plus every bindings and bindings-* folder found under the three roots,
    // so both missing folders and unexpected ones are checked.
    QSet<QString> folders;
    for (auto it = driver.expected().cbegin(); it != driver.expected().cend(); ++it)
        folders.insert(it.key());
    for (const QString& root : QStringList{local} + drives) {
        for (const QString& name : QDir(root).entryList({u"bindings"_s, u"bindings-*"_s}, QDir::Dirs))
            folders.insert(QDir(root).filePath(name));
    }
    int storedBindings = 0;
    for (const QString& folder : std::as_const(folders)) {
        const Keys stored = driverKeysOf(KeyBindingFileStore(folder).load(), problems, folder);
        storedBindings += int(stored.size());
        // A folder found on disk with no expectation must hold no driver bindings.
        if (stored != driver.expected().value(folder)) {
            problems.append(u"%1 holds %2 driver bindings, %3 expected"_s.arg(folder)
                                .arg(stored.size())
                                .arg(driver.expected().value(folder).size()));
        }
    }
    // The model's active bindings must match what is expected of the active profile's folder.
    const Keys shown = driverKeysOf(model.bindings(), problems, u"the model"_s);
    if (shown != driver.expected().value(driver.currentFolder()))
        problems.append(
            u"the model shows other bindings than its folder %1 holds"_s.arg(driver.currentFolder()));
    if (input->virtualKeyboard->isAnythingDown())
        problems.append(u"a key is left down on the virtual keyboard"_s);
    if (model.isHyperKeyHeld())
        problems.append(u"the hyper key is still held"_s);
    // Allows 16 descriptors of slack over the warm-up count.
    if (openDescriptors() > descriptorsAtWarmUp + 16)
        problems.append(
            u"file descriptors grew from %1 to %2"_s.arg(descriptorsAtWarmUp).arg(openDescriptors()));
    if (unreadableFiles > 0)
        problems.append(u"%1 torn or unreadable binding files were seen"_s.arg(unreadableFiles.load()));
    if (failures > 0)
        problems.append(u"%1 failures were logged"_s.arg(failures.load()));

    // Growth after warm-up: the first fifth of the run, at least 5 seconds, builds caches and pools.
    const int warmUp = qMin(int(resident.size()) - 1, qMax(5, int(resident.size()) / 5));
    // With 60 samples the warm-up index is min(59, max(5, 12)) = 12; with 3 it is 2; with none it
    // is -1, giving -1 here, which fails the memory check.
    const qint64 atWarmUp = warmUp >= 0 ? resident.value(warmUp) : -1;
    const qint64 atEnd = resident.isEmpty() ? -1 : resident.last();
    // The peak is only reported, not checked.
    const qint64 peak = resident.isEmpty() ? -1 : *std::max_element(resident.cbegin(), resident.cend());
    if (atWarmUp < 0 || atEnd - atWarmUp > allowedGrowth)
        problems.append(
            u"resident memory grew by %1 KiB after warm-up, %2 KiB allowed"_s.arg(atEnd - atWarmUp)
                .arg(allowedGrowth));

    std::printf("soak: %d s, %ld key events, %ld commands, %ld synchronisation switches, %d profiles\n",
                seconds, storm.events(), driver.commands(), driver.syncSwitches(),
                int(model.profiles().size()));
    std::printf("soak: %ld edits made while a switch was copying, refused; settled in %lld ms\n",
                driver.refusedEdits(), settled);
    std::printf("soak: jumps.json %lld bytes; open file descriptors %d after warm-up, %d at the end\n",
                QFileInfo(QDir(local).filePath(u"jumps.json"_s)).size(), descriptorsAtWarmUp,
                openDescriptors());
    // 0 jumps when the model never recorded one.
    std::printf(
        "soak: %lld jumps; %d binding folders checked, holding %d driver bindings, %d in the active one\n",
        model.lastJump() ? model.lastJump()->number : 0, int(folders.size()), storedBindings,
        int(shown.size()));
    std::printf(
        "soak: VmRSS %lld KiB after warm-up (sample %d), %lld KiB at the end, %lld KiB peak, growth %lld "
        "KiB (bound %lld KiB)\n",
        atWarmUp, warmUp + 1, atEnd, peak, atEnd - atWarmUp, allowedGrowth);
    for (const QString& problem : std::as_const(problems))
        std::printf("soak: FAILED: %s\n", qPrintable(problem));
    if (problems.isEmpty())
        std::puts("soak: passed");
    // Called before returning, on success and failure alike.
    delegate.terminate();
    return problems.isEmpty() ? 0 : 1;
}
