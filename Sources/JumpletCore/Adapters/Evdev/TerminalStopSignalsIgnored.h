#pragma once

#include <array>
#include <csignal>

// While one exists, the whole process ignores SIGTSTP, SIGTTIN and SIGTTOU. A process stopped from its
// terminal (Ctrl+Z) while it holds the keyboards' grab would leave the keyboard dead, and the emergency chord
// could not help: the thread that watches for it would be stopped too. The dispositions before are restored.
class TerminalStopSignalsIgnored {
public:
    TerminalStopSignalsIgnored();
    ~TerminalStopSignalsIgnored();
    TerminalStopSignalsIgnored(const TerminalStopSignalsIgnored&) = delete;
    TerminalStopSignalsIgnored& operator=(const TerminalStopSignalsIgnored&) = delete;

    static constexpr std::array<int, 3> stopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

private:
    std::array<struct sigaction, stopSignals.size()> m_previous{};
};
