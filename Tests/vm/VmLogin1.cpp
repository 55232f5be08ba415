// logind as the keyboard service reads it, for the guest that Tests/vm/run.sh boots: seat0 with one active
// session whose user the checks choose, locked or not. The checks write one command a line into FIFO:
// "user UID" (a session of that user becomes active), "none" (no session is), "lock", "unlock".
//
//     jumplet_vm_login1 FIFO UID
#include "../FakeLogin1.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIFO UID\n", argv[0]);
        return 2;
    }
    ::mkfifo(argv[1], 0600);
    // Read and write, so the FIFO never reads as ended between two writers.
    const int commands = ::open(argv[1], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    FakeLogin1 login1(QDBusConnection::systemBus());
    QString active;
    const auto activateUser = [&](const QByteArray& user) {
        active = QStringLiteral("u") + QString::fromLatin1(user);
        login1.addSession(active, user.toUInt());
        login1.activate(active);
    };
    activateUser(argv[2]);
    if (commands < 0 || !login1.publish()) {
        std::fprintf(stderr, "jumplet_vm_login1: no FIFO or no system bus\n");
        return 1;
    }
    QByteArray pending;
    QSocketNotifier notifier(commands, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &application, [&] {
        char chunk[256];
        ssize_t size = 0;
        while ((size = ::read(commands, chunk, sizeof chunk)) > 0)
            pending.append(chunk, size);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.first(end);
            pending.remove(0, end + 1);
            if (line.startsWith("user "))
                activateUser(line.mid(5));
            else if (line == "none")
                login1.activate(active = QString());
            else if (line == "lock" || line == "unlock")
                login1.setLocked(active, line == "lock");
        }
    });
    return QCoreApplication::exec();
}
