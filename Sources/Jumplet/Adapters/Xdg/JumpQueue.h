#pragma once

#include "Model/ActivationOutcome.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>

// Runs a window switcher's jumps one at a time: each reads the windows after the previous one moved the
// focus, so two quick presses cycle two steps. While one runs, one more waits; a newer press replaces the
// waiting one, whose future is cancelled, so a burst of presses ends where the last one asked.
class JumpQueue : public QObject {
    Q_OBJECT

public:
    using Start = std::function<QFuture<ActivationOutcome>()>;

    explicit JumpQueue(QObject* parent = nullptr);

    // start is called on this thread when the jump's turn comes.
    QFuture<ActivationOutcome> run(Start start);

private:
    struct Waiting {
        Start start;
        std::shared_ptr<QPromise<ActivationOutcome>> promise;
    };

    QFuture<ActivationOutcome> begin(const Start& start);
    void startWaiting();

    bool m_running = false;
    std::optional<Waiting> m_waiting;
};
