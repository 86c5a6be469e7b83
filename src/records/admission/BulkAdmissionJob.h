#pragma once

#include "core/facility/TydzienPracy.h"
#include "core/users/TUzytkownik.h"
#include "records/participation/ParticipationRepository.h"

#include <QDate>
#include <QList>
#include <QString>

class JobContext;

namespace fdb {
class Database;
class Transaction;
} // namespace fdb

// One child of the bulk admission for the next period, as its window shows it: whether it is used,
// the period to write, the child's name and whether its journal is filled.
struct BulkAdmissionRow
{
    bool uzyj = true;
    ParticipationRecord okres;
    QString nazwiskoImie;
    bool dziennik = true;
};

// The rows for `children` (in that order; a key that is not a child is left out): the whole
// `rokSzkolny`, and from the child's period ending last its group, its year of stay + 1 and its
// four qualifications; without any period no group, year 1, 8 hours with breakfast and lunch.
// Reads in two queries whatever the number of children. Throws fdb::DbError.
QList<BulkAdmissionRow> bulkAdmissionRows(fdb::Transaction &tr, const QList<int> &children,
                                          const TWybranyZakresDat &rokSzkolny);

// What the run is handed before it starts (it reads no settings and no current operator).
struct BulkAdmissionOrder
{
    QList<BulkAdmissionRow> rows;
    TUzytkownik op; // its rights and own groups decide each child's right
    QDate dzis; // the day a child's own group is looked up on
    WorkingWeek tydzien;
};

// A child the run left out, and why.
struct BulkAdmissionSkip
{
    int idDziecka = 0;
    QString nazwiskoImie;
    QString powod;
};

struct BulkAdmissionResult
{
    int przyjete = 0; // rows written
    QList<BulkAdmissionSkip> bezPrawa; // own/other right missing for the child
    QList<BulkAdmissionSkip>
        odrzucone; // refused by the period rules (a day in common with another period ...)
    QString blad; // the database error that stopped the run, with the child it happened on
    bool przerwane = false; // stopped by the user
};

// The bulk admission's writing, as a job: for every used row, in order, until the job is asked
// to stop: the own/other admission right for the child (its group today among the operator's own
// groups), the period written over the one with the same child and days or added
// (ParticipationRepository::saveMatchingPeriod, refused when it meets any other period of the
// child), and with "Dziennik" the journal of the period (ZalozDziennikUczestnictwa). Each row is
// committed on its own, so a stop or a database error keeps the rows done before; a database
// error ends the run. Reports the header, "Dodawanie uczestnictwa - n z N" and progress per row,
// a Result record per child admitted, a Warning per child skipped and an Error for the failure.
BulkAdmissionResult runBulkAdmission(JobContext &ctx, fdb::Database &db, const BulkAdmissionOrder &order);

// What the user is told after the run: how many children were admitted, whether the run was
// stopped, the children skipped (without the right; with a period the rules refuse, each with
// the reason) and the database error that ended it.
QString bulkAdmissionSummary(const BulkAdmissionResult &result);
