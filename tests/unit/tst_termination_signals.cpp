// SPDX-License-Identifier: MIT
#include "platform/termination_signals.h"

#include <QTest>

#include <csignal>

namespace {

/// The address of a signal's handler, or SIG_DFL's or SIG_IGN's value.
quintptr CurrentAction(int signalNumber)
{
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    return reinterpret_cast<quintptr>(current.sa_handler);
}

const quintptr kIgnored = reinterpret_cast<quintptr>(SIG_IGN);

} // namespace

class tst_TerminationSignals : public QObject {
    Q_OBJECT

private slots:
    void signalsReachTheLoopOnce_data();
    void signalsReachTheLoopOnce();
    void anIgnoredSignalStaysIgnored();
};

void tst_TerminationSignals::signalsReachTheLoopOnce_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void tst_TerminationSignals::signalsReachTheLoopOnce()
{
    QFETCH(int, signalNumber);
    const quintptr before = CurrentAction(signalNumber); // Qt Test's own crash handler
    int calls = 0;
    {
        const TerminationSignals watcher([&calls] { ++calls; });
        // Two before the loop runs: the process lives on, and the loop hears of them together.
        std::raise(signalNumber);
        std::raise(signalNumber);
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);
        std::raise(signalNumber);
        QTRY_COMPARE(calls, 2);
    }
    QCOMPARE(CurrentAction(signalNumber), before);
}

void tst_TerminationSignals::anIgnoredSignalStaysIgnored()
{
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &before); // as nohup starts a program
    int calls = 0;
    {
        const TerminationSignals watcher([&calls] { ++calls; });
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        QTRY_COMPARE(calls, 1);
        QTest::qWait(50);
        QCOMPARE(calls, 1);
        QCOMPARE(CurrentAction(SIGHUP), kIgnored);
    }
    QCOMPARE(CurrentAction(SIGHUP), kIgnored);
    sigaction(SIGHUP, &before, nullptr);
}

QTEST_GUILESS_MAIN(tst_TerminationSignals)
#include "tst_termination_signals.moc"
