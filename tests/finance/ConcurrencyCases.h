#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace fdb {
class Database;
}

// The races of several workstations on one facility, each run with real programs (fedmir-cli)
// and this test's own connections at the same time: on one file that several programs open
// through the embedded engine (tests/finance) and on the loopback server (tests/server).
//
// A program is held at a point of its calculation through FEDMIR_TEST_PAUSE_DIR (see
// finance/calculation/TestPause.h): the case knows the program holds its locks when the pause
// marker appears, does its part, and lets the program go on by removing the point's file.
class ConcurrencyCases
{
public:
    struct Target
    {
        QString database; // as the programs get it with --database
        QProcessEnvironment environment; // the programs' environment
        std::function<void(fdb::Database &)> open; // opens a connection of this test to the facility
        // A server ends a killed client's attachment when it notices the closed connection: the
        // case waits until the monitoring tables no longer show it.
        bool waitForKilledAttachment = false;
    };

    explicit ConcurrencyCases(Target target);

    // Demo data (60 children, journal January to March 2024); run once before the cases, which
    // each take months of their own.
    void prepare();

    // Two calculations of a month nobody has calculated: one held with its lock while the other
    // is refused before writing anything, naming the first; then both started together. Either
    // way the ledger is the ledger of one calculation.
    void twoCalculationsOneLedger();
    // A closing while the month is calculated is refused with the calculation named; it succeeds
    // afterwards, with its activity-log entry; fedmir-cli close-month as the main window's
    // command (the facility's setting, a month closed already).
    void closingDuringCalculation();
    // A payment of the guardian being calculated is refused with the words to try again; a moment
    // later it is saved and the next calculation carries it over.
    void paymentDuringCalculation();
    // A calculation killed (SIGKILL) while it holds its month and a guardian leaves no lock: a
    // payment of that guardian and the next calculation go through at once.
    void killedCalculationLeavesNoLock();

private:
    QStringList rows(const QString &sql) const;
    QString value(const QString &sql) const;
    QStringList ledger() const;
    QStringList cli(const QStringList &args) const;
    int firstGuardian(int skip) const;

    Target m_target;
    QString m_operator;
};
