/*
 * Forks a child that runs the command with HOME, the XDG folders and JUMPLET_LOCAL_DIR all inside
 * the scratch home, Qt drawing offscreen and output appended to the log; for a nonzero user it
 * also drops to that user. The parent keeps only the pid. end signals the child and polls for it,
 * killing it once the limit passes, and the destructor calls end with SIGTERM.
 */
#include "JumpletProcess.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

JumpletProcess::JumpletProcess(const std::vector<std::string>& command, const ScratchHome& home, uid_t user,
                               const std::string& log)
{
    m_pid = fork();
    // The parent (pid above 0) and a failed fork (-1) both return here; only the child, where fork
    // gave 0, goes on.
    if (m_pid != 0)
        return;
    const std::string folder = home.folder().string();
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder + "/none").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    setenv("JUMPLET_LOCAL_DIR", (folder + "/data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // When the log cannot be opened, the child keeps the parent's stdout and stderr.
    if (FILE* output = std::fopen(log.c_str(), "a")) {
        dup2(fileno(output), STDOUT_FILENO);
        dup2(fileno(output), STDERR_FILENO);
    }
    // Groups and gid go before setuid, since after setuid the child may no longer change them;
    // user also serves as the gid.
    if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
        _exit(126);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // arguments[0] is taken as a path and not looked up in PATH.
    execv(arguments[0], arguments.data());
    _exit(127);
}

JumpletProcess::~JumpletProcess()
{
    end(SIGTERM);
}

bool JumpletProcess::end(int signal, std::chrono::seconds limit)
{
    if (m_pid <= 0)
        return true;
    ::kill(m_pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Polls every 20 ms instead of blocking so that the limit holds; a 20 s limit allows about
        // 1000 polls.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_pid, SIGKILL);
    // The blocking wait reaps the killed child so that it does not stay a zombie.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return false;
}
