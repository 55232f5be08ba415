#pragma once

#include "ScratchHome.h"

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

// One run of jumplet (or of its keyboard service), offscreen, as the given user over a scratch home; its
// output goes to a log file. Ended with SIGTERM when it goes, SIGKILL when it will not.
class JumpletProcess {
public:
    JumpletProcess(const std::vector<std::string>& command, const ScratchHome& home, uid_t user,
                   const std::string& log);
    ~JumpletProcess();
    JumpletProcess(const JumpletProcess&) = delete;
    JumpletProcess& operator=(const JumpletProcess&) = delete;

    // Sends the signal and waits for the program to end; false when it outlived the limit and was killed.
    bool end(int signal, std::chrono::seconds limit = std::chrono::seconds(20));
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};
