#pragma once

#include "ProcessRunner.h"

#include <chrono>

// Runs tools with QProcess; works on every host. A tool that has not finished within the time limit is
// killed and reported as timed out, so a hung tool cannot freeze the thread that waits for it.
class QProcessRunner : public ProcessRunner {
public:
    explicit QProcessRunner(std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    Result run(const QString& program, const QStringList& arguments, Output output) override;

private:
    std::chrono::milliseconds timeLimit;
};
