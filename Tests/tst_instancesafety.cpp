#include "ProgramSandbox.h"
#include "SingleInstance.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace Qt::StringLiterals;

namespace {

bool isSecondUserAvailable()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(u"setpriv"_s).isEmpty();
}

// Hands a folder and everything in it to the user "nobody".
bool giveToNobody(const QString& folder)
{
    bool given = ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        given = ::lchown(QFile::encodeName(it.next()).constData(), 65534, 65534) == 0 && given;
    return given;
}

// Opens count connections to the socket as fast as it takes them; they stay open until closed here.
QList<int> connectionBurst(const QString& socketPath, int count)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(),
                std::min<size_t>(path.size(), sizeof address.sun_path - 1));
    QList<int> descriptors;
    QDeadlineTimer deadline(20000);
    while (descriptors.size() < count && !deadline.hasExpired()) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (descriptor < 0)
            break;
        if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            descriptors.append(descriptor);
        } else {
            ::close(descriptor);
            QThread::usleep(200); // the backlog is full: the program is still taking them
        }
    }
    return descriptors;
}

} // namespace

// What keeps the single instance to its own user and alive under a flood, with the real program.
class InstanceSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // Without XDG_RUNTIME_DIR the folder is a private one in the temporary folder, where another user may
    // have made it first.
    void runtimeFolderOutsideTheSession_data()
    {
        QTest::addColumn<QString>("squat");
        QTest::addColumn<bool>("usable");

        QTest::newRow("missing: made") << u"none"_s << true;
        QTest::newRow("private already") << u"private"_s << true;
        QTest::newRow("readable by others") << u"mode 0755"_s << false;
        QTest::newRow("a link to a private folder") << u"link"_s << false;
        QTest::newRow("a file") << u"file"_s << false;
        QTest::newRow("another user's") << u"owner"_s << false;
    }

    void runtimeFolderOutsideTheSession()
    {
        QFETCH(QString, squat);
        QFETCH(bool, usable);

        QTemporaryDir shared;
        const QString folder = shared.filePath(u"jumplet-%1"_s.arg(::geteuid()));
        const QByteArray encoded = QFile::encodeName(folder);
        if (squat == u"private"_s || squat == u"mode 0755"_s || squat == u"owner"_s) {
            QVERIFY(::mkdir(encoded.constData(), 0700) == 0);
            if (squat == u"mode 0755"_s)
                QVERIFY(::chmod(encoded.constData(), 0755) == 0);
            if (squat == u"owner"_s && (::geteuid() != 0 || !giveToNobody(folder)))
                QSKIP("needs root to make a folder of another user");
        } else if (squat == u"link"_s) {
            QVERIFY(::mkdir(QFile::encodeName(shared.filePath(u"elsewhere"_s)).constData(), 0700) == 0);
            QVERIFY(QFile::link(shared.filePath(u"elsewhere"_s), folder));
        } else if (squat == u"file"_s) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const SingleInstance::RuntimeFolder runtime = SingleInstance::runtimeFolder(shared.path());
        qputenv("XDG_RUNTIME_DIR", session);
        QCOMPARE(runtime.path, usable ? folder : QString());
        QCOMPARE(runtime.error.contains(u"not a private folder"_s), !usable);
        if (usable) {
            struct stat status {};
            QVERIFY(::lstat(encoded.constData(), &status) == 0);
            QCOMPARE(status.st_mode & 07777, mode_t(0700));
        }
    }

    // The real program in a shared temporary folder where another user made the folder, the lock and the
    // socket first: it refuses to start, and --list prints nothing of the other user's.
    void squattedRuntimeFolderIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to make a folder of another user");
        Sandbox sandbox;
        const QString shared = sandbox.path(u"tmp"_s);
        const QString folder = QDir(shared).filePath(u"jumplet-%1"_s.arg(::geteuid()));
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& name : {u"jumplet.lock"_s, u"jumplet.socket"_s}) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(giveToNobody(folder));

        for (const QStringList& arguments : {QStringList(), QStringList{u"--list"_s}}) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment environment = sandbox.environment();
            environment.remove(u"XDG_RUNTIME_DIR"_s);
            environment.insert(u"TMPDIR"_s, shared);
            process->setProcessEnvironment(environment);
            process->start(QStringLiteral(JUMPLET_BINARY), withRootAllowed(arguments));
            QVERIFY(process->waitForFinished(15000));
            QCOMPARE(process->exitCode(), 1);
            QVERIFY2(process->readAllStandardError().contains("is not a private folder of this user"),
                     qPrintable(arguments.join(u' ')));
        }
    }

    // A Jumplet of another user on the same socket path: this user's client refuses it, and it refuses this
    // user's connection.
    void peersOfAnotherUserAreRefused()
    {
        if (!isSecondUserAvailable())
            QSKIP("needs root and setpriv to run a second user");
        Sandbox sandbox;
        QVERIFY(::chmod(QFile::encodeName(sandbox.dir.path()).constData(), 0755) == 0);
        QProcessEnvironment environment = sandbox.environment();
        for (const QString& folder : {u"run"_s, u"home"_s, u"local"_s})
            QVERIFY(giveToNobody(sandbox.path(folder)));
        QProcess other;
        other.setProcessEnvironment(environment);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                                   QStringLiteral(JUMPLET_BINARY)});
        QByteArray output;
        QVERIFY2(waitForOutput(other, output, "listening on"), output.constData());

        auto list = sandbox.command({u"--list"_s});
        QCOMPARE(list->exitCode(), 1);
        QVERIFY(list->readAllStandardError().contains("belongs to another user"));
        QCOMPARE(exchange(sandbox.path(u"run"_s) + u"/jumplet.socket"_s, "jumplet 1 list\n"), QByteArray());
        QVERIFY2(waitForOutput(other, output, "refused a connection from another user"), output.constData());
        stop(other);
    }

    // More connections than the program has descriptors for: it keeps listening and answers afterwards.
    void connectionBurstLeavesTheSocketListening()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 4096));
        ::setrlimit(RLIMIT_NOFILE, &limit);
        if (limit.rlim_cur < 2100)
            QSKIP("this process may not open 2,000 connections");

        Sandbox sandbox;
        auto first = sandbox.start();
        QByteArray output;
        QVERIFY2(waitForOutput(*first, output, "listening on"), output.constData());
        const QList<int> burst = connectionBurst(sandbox.path(u"run"_s) + u"/jumplet.socket"_s, 2000);
        QCOMPARE(burst.size(), 2000);
        for (const int descriptor : burst)
            ::close(descriptor);

        auto list = sandbox.command({u"--list"_s});
        QCOMPARE(list->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        // Closed beyond the limit as they came, the connections never used up its descriptors. What it
        // logged before answering is in the pipe already.
        QTest::qWait(100);
        output += first->readAll();
        QVERIFY2(!output.contains("stopped listening"), output.constData());
        stop(*first);
    }

    // --list and --jump only connect: one started with Jumplet never makes that start fail.
    void clientRacingAStartNeverMakesItFail()
    {
        constexpr int rounds = 100;
        for (int round = 0; round < rounds; ++round) {
            Sandbox sandbox;
            auto first = sandbox.start();
            auto client = sandbox.start({u"--list"_s}, QProcess::SeparateChannels);
            QVERIFY(client->waitForFinished(15000));
            const QByteArray error = client->readAllStandardError();
            QVERIFY2(client->exitCode() == 0 || error == "Jumplet is not running.\n", error.constData());
            QByteArray output;
            QVERIFY2(waitForOutput(*first, output, "listening on"), output.constData());
            stop(*first);
        }
    }

    void rootIsRefusedUnlessAllowed()
    {
        if (::geteuid() != 0)
            QSKIP("runs as root only");
        Sandbox sandbox;
        QProcess process;
        process.setProcessEnvironment(sandbox.environment());
        process.start(QStringLiteral(JUMPLET_BINARY), {});
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().startsWith("Jumplet does not run as root"));
        QVERIFY(!QFile::exists(sandbox.path(u"run"_s) + u"/jumplet.lock"_s));
    }
};

QTEST_GUILESS_MAIN(InstanceSafetyTest)
#include "tst_instancesafety.moc"
