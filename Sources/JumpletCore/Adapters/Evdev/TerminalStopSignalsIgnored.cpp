/*
 * The constructor installs SIG_IGN for each stop signal and saves the prior action at the same
 * index; the destructor restores those saved actions.
 */
#include "TerminalStopSignalsIgnored.h"

TerminalStopSignalsIgnored::TerminalStopSignalsIgnored()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < stopSignals.size(); ++i)
        ::sigaction(stopSignals[i], &ignore, &m_previous[i]);
}

TerminalStopSignalsIgnored::~TerminalStopSignalsIgnored()
{
    for (std::size_t i = 0; i < stopSignals.size(); ++i)
        ::sigaction(stopSignals[i], &m_previous[i], nullptr);
}
