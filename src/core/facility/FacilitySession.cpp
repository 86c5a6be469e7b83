#include "FacilitySession.h"

#include "core/settings/TKonfiguracja.h"

FacilitySession::FacilitySession(fdb::Database &database, IConfiguration &settings,
                                 TUzytkownik &currentOperator, const TTydzienPracy &workingWeek)
    : m_database(database), m_settings(settings), m_operator(currentOperator), m_workingWeek(workingWeek)
{ }

FacilitySession::FacilitySession(fdb::Database &database, IConfiguration &settings,
                                 TUzytkownik &currentOperator)
    : FacilitySession(database, settings, currentOperator, TTydzienPracy::wczytaj(settings))
{ }

void FacilitySession::reloadWorkingWeek()
{
    m_workingWeek = TTydzienPracy::wczytaj(m_settings);
}
