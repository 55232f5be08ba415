#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (a logout, systemd, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP into an orderly quit, so
// that the engine stops and the Caps Lock remap is removed as at any other quit. One per process.
class QuitOnTerminationSignals : public QObject {
public:
    explicit QuitOnTerminationSignals(QObject* parent = nullptr);
    ~QuitOnTerminationSignals() override;

private:
    // Only writes to a socket: nothing else is safe in a signal handler.
    static void handleSignal(int signal);
    void quit();

    QSocketNotifier* m_notifier = nullptr;
};
