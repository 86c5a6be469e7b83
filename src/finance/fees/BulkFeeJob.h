#pragma once

#include "ChildFeeRepository.h"

#include <QDate>
#include <QList>
#include <QString>

class JobContext;

namespace fdb {
class Database;
class Transaction;
} // namespace fdb

// Whom a fee is added to.
enum class CelOplaty {
    Dziecku,
    CalejGrupie, // the group's children as of `dzis`
    WszystkimDzieciom,
    WybranymDzieciom,
};

// What the bulk assignment of a fee type is handed before it starts.
struct BulkFeeOrder
{
    CelOplaty cel = CelOplaty::CalejGrupie;
    int idDziecka = 0; // Dziecku
    int idGrupy = 0; // CalejGrupie
    QList<int> dzieci; // WybranymDzieciom
    QDate dzis; // the day the group membership is taken on
    // The fee every child gets: type, months, rate, refunds, free hours, advances (the key and
    // the one-time flag are not used).
    ChildFeeRecord oplata;
    CalculationMonth od;
    CalculationMonth do_;
};

// A child of the target: key and name ("Kowalska Ola").
struct BulkFeeChild
{
    int idDziecka = 0;
    QString nazwiskoImie;
    bool operator==(const BulkFeeChild &) const = default;
};

struct BulkFeeResult
{
    int dodane = 0; // fees written
    QList<BulkFeeChild> pominiete; // children who already have the type in the period
    QString symbolTypu;
    QString blad; // the database error that stopped the run, with the child it happened on
    bool przerwane = false; // stopped by the user
};

// The active children of the order's target, by name, in one query whose keys are parameters
// (the chosen children one query each). Throws fdb::DbError.
QList<BulkFeeChild> bulkFeeChildren(fdb::Transaction &tr, const BulkFeeOrder &order);

// The bulk assignment as a job: for every child of the target, in order, until the job is asked
// to stop: a child who has a fee of this type overlapping the period is skipped and named,
// any other gets the fee; each child is committed on its own, so a stop or a database error
// keeps the fees written before (a database error ends the run). A period whose end is before
// its start is refused before anything is written (RecordRefusedError). Reports the header, a
// status and progress per child, a Result record per fee added and a Warning per child skipped.
BulkFeeResult runBulkFeeAssignment(JobContext &ctx, fdb::Database &db, const BulkFeeOrder &order);

// The skipped children, one line each: line break + Dziecko "X" ma przypisaną w tym okresie
// opłatę "SYMBOL"; empty when none was skipped.
QString bulkFeeSkippedLines(const BulkFeeResult &result);
// What the user is told after the run: the stop or the error when there was one, then the
// skipped children's lines; empty when the run went to its end and nobody was skipped.
QString bulkFeeSummary(const BulkFeeResult &result);
