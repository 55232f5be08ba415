// The reference for Jumplet's start-up: the least a Qt program does to put an item with a menu in the tray.
// scripts/measure-startup.sh starts it as it starts jumplet and times the same log line.
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <csignal>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // A script starts it in the background, where SIGINT is ignored, and stops it with SIGINT as it stops
    // jumplet.
    std::signal(SIGINT, SIG_DFL);
    QApplication application(argc, argv);
    QPixmap picture(22, 22);
    picture.fill(Qt::black);
    QMenu menu;
    menu.addAction(u"Quit"_s, &application, &QApplication::quit);
    QSystemTrayIcon item{QIcon(picture)};
    item.setContextMenu(&menu);
    item.show();
    qInfo("tray item installed");
    return application.exec();
}
