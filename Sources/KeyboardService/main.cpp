// jumplet-keyboardd: the system service that owns the keyboards for the user at the seat.
#include "Evdev/LinuxInputSystem.h"
#include "KeyboardService.h"
#include "ListeningSocket.h"
#include "LogindSeat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

#include <sys/prctl.h>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    // Transparent huge pages would back a thread's stack, which uses a few kilobytes, with 2 MB.
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"jumplet-keyboardd"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Serves the keyboards' hyper key to the Jumplet of the user at the seat. Started by systemd "
        "through its socket, or with --listen."_s);
    parser.addHelpOption();
    const QCommandLineOption listen(u"listen"_s, u"Listen on this socket path instead of systemd's."_s,
                                    u"path"_s);
    parser.addOption(listen);
    parser.process(application);

    // Under systemd the service is started again for the next client, so it need not stay; started by hand
    // it would not be.
    const ListeningSocket socket =
        parser.isSet(listen) ? ListeningSocket::bind(parser.value(listen)) : ListeningSocket::fromSystemd();
    if (socket.descriptor < 0) {
        std::fprintf(stderr, "jumplet-keyboardd: %s\n", qPrintable(socket.error));
        return 1;
    }
    const std::optional<std::chrono::milliseconds> idleTimeout =
        parser.isSet(listen) ? std::nullopt : std::optional(std::chrono::milliseconds(30000));

    LogindSeat seat;
    KeyboardService service(socket.descriptor, seat, std::make_shared<LinuxInputSystem>(), idleTimeout);
    QObject::connect(&service, &KeyboardService::idle, &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
