/*
 * Keeps the working week as the session's own copy beside references to the caller's objects, so
 * later settings changes reach it only on request.
 */
#include "FacilitySession.h"

#include "core/settings/TKonfiguracja.h"

FacilitySession::FacilitySession(fdb::Database &database, IConfiguration &settings,
                                 TUzytkownik &currentOperator, const WorkingWeek &workingWeek)
    : m_database(database), m_settings(settings), m_operator(currentOperator), m_workingWeek(workingWeek)
{ }

FacilitySession::FacilitySession(fdb::Database &database, IConfiguration &settings,
                                 TUzytkownik &currentOperator)
    : FacilitySession(database, settings, currentOperator, WorkingWeek::wczytaj(settings))
{ }

void FacilitySession::reloadWorkingWeek()
{
    // Replaces a week given by setWorkingWeek too.
    m_workingWeek = WorkingWeek::wczytaj(m_settings);
}
