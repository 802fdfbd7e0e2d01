// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

/// SIGTERM, SIGINT and SIGHUP as events of the GUI thread. While an object lives, such a
/// signal no longer ends the process: the event loop that runs (a modal one included) calls
/// `handler` soon after, once for the signals that arrived since its last call. The signal
/// handler itself only writes a byte into a pipe that the loop watches.
///
/// A signal that the process ignored when the object was made (nohup's SIGHUP, a background
/// job's SIGINT) stays ignored. Destroying the object puts back the actions it replaced. One
/// object at a time in a process; without a pipe the signals keep their actions.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> handler);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
    void Drain();

    std::function<void()> m_handler;
    int m_readEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
