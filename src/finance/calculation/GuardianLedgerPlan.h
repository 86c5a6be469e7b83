#pragma once

#include <QString>

namespace fdb {
class Database;
}

// The calculation's per-guardian statements on FINANSE (the deletion of what an earlier run
// generated and the carry-over's sum) must read that guardian's rows of the month only. The
// engine picks the index from the index statistics, which a facility database that grew from
// empty never has (they are computed when an index is built or a backup restored); without them
// it takes the booking-date index and reads the month of every guardian for each one, so the
// cost per guardian grew with the facility. The plan names the (guardian, booking date) index.
namespace GuardianLedgerPlan {

inline constexpr const char *IndexName = "IX_FINANSE_OPIEKUN";

// " PLAN (FINANSE INDEX (IX_FINANSE_OPIEKUN))" when the database has that index, active, over
// exactly (IDOPIEKUNA, DATAKSIEGOWANIA); otherwise empty, and the engine chooses as before
// (a database whose index is missing or different still calculates). Read in a short
// transaction of its own.
QString clause(fdb::Database &db);

} // namespace GuardianLedgerPlan
