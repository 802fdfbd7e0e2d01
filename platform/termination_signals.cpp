// SPDX-License-Identifier: MIT
#include "platform/termination_signals.h"

#include "platform/application.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// Read by the signal handler: a plain int, set before the handlers are installed and cleared
// only after they are gone.
volatile std::sig_atomic_t writeEnd = -1;

std::array<struct sigaction, kSignals.size()> previousActions{};
std::array<bool, kSignals.size()> replaced{};

extern "C" void WriteSignalByte(int signalNumber)
{
    // Only async-signal-safe work here; errno belongs to the code that was interrupted.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    errno = savedErrno;
}

bool IsIgnored(int signalNumber)
{
    struct sigaction current {};
    return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> handler) : m_handler(std::move(handler))
{
    int ends[2];
    // Non-blocking both ways: a full pipe drops a byte rather than stopping the handler, and
    // the loop reads until it is empty. Not inherited by the programs the shell starts.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    writeEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { Drain(); });

    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the interrupted system call goes on
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        replaced[i] = !IsIgnored(kSignals[i]) && sigaction(kSignals[i], &action, &previousActions[i]) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (replaced[i])
            sigaction(kSignals[i], &previousActions[i], nullptr);
        replaced[i] = false;
    }
    m_notifier.reset();
    if (m_readEnd < 0)
        return;
    // Forgotten before it is closed: a handler still running on another thread then writes
    // nowhere rather than into a file that reuses the number.
    const int end = writeEnd;
    writeEnd = -1;
    close(end);
    close(m_readEnd);
}

void TerminationSignals::Drain()
{
    std::array<char, 64> bytes;
    bool any = false;
    while (read(m_readEnd, bytes.data(), bytes.size()) > 0)
        any = true;
    if (any && m_handler)
        Guard(m_handler);
}
