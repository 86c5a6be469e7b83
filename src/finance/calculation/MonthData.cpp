/*
 * Answers the calculation's questions about the current and the previous month from data already
 * held in memory. The lookups go by key through hashes of fee types, activities, participations,
 * groups, journal entries and deductions, and give a neutral result when nothing matches. Working
 * days are the exception: they are counted when the calendar is set, and asking about another
 * month throws.
 */
#include "MonthData.h"

MonthData::MonthData(const CalculationMonth &biezacy) : m_c(biezacy), m_p(biezacy.poprzedni())
{ }

// Takes ownership of the calendar, which must not be null, and counts the working days of both
// months once. It has to run before dniRobocze() is used.
void MonthData::ustawKalendarz(std::unique_ptr<WorkingDayCalendar> kalendarz)
{
    m_kalendarz = std::move(kalendarz);
    m_dniRoboczeC = m_kalendarz->liczbaDniRoboczychWKalendarzu(m_c.pierwszyDzien(), m_c.ostatniDzien());
    m_dniRoboczeP = m_kalendarz->liczbaDniRoboczychWKalendarzu(m_p.pierwszyDzien(), m_p.ostatniDzien());
}

int MonthData::dniRobocze(const CalculationMonth &m) const
{
    if (m == m_c)
        return m_dniRoboczeC;
    if (m == m_p)
        return m_dniRoboczeP;
    // Throwing keeps a wrong month from silently passing as one with no working days.
    throw std::out_of_range("MonthData: working days asked outside the calculated months");
}

bool MonthData::swieto(const QDate &data) const
{
    // Without a calendar no date counts as a holiday.
    return m_kalendarz && m_kalendarz->swieto(data);
}

// The pointer refers to the stored element, so it must not be kept across changes to the
// collection; null means the key is unknown.
const FeeTypeData *MonthData::typOplaty(int id) const
{
    const auto it = typyOplat.constFind(id);
    return it == typyOplat.cend() ? nullptr : &*it;
}

const ActivityData *MonthData::zajeciaDodatkowe(int id) const
{
    const auto it = zajecia.constFind(id);
    return it == zajecia.cend() ? nullptr : &*it;
}

const ParticipationData *MonthData::uczestnictwoWDniu(int idDziecka, const QDate &data) const
{
    const auto it = uczestnictwa.constFind(idDziecka);
    if (it == uczestnictwa.cend())
        return nullptr;
    for (const ParticipationData &u : *it) {
        // Both end dates are included, and if periods overlap the first one in the list wins.
        if (u.obejmuje(data))
            return &u;
    }
    return nullptr;
}

int MonthData::grupaWDniu(int idDziecka, const QDate &data) const
{
    const ParticipationData *u = uczestnictwoWDniu(idDziecka, data);
    // -1 marks a day on which the child belongs to no group.
    return u ? u->idGrupy : -1;
}

int MonthData::deklarowaneGodziny(int idDziecka, const QDate &data) const
{
    const ParticipationData *u = uczestnictwoWDniu(idDziecka, data);
    return u ? u->deklarowaneGodziny : 0;
}

CalculationGroupHours MonthData::godzinyGrupy(int idGrupy) const
{
    // An unknown group, such as -1, gets default hours with start and end both at 00:00.
    return grupy.value(idGrupy);
}

QList<JournalEntry> MonthData::wpisy(int idDziecka, const CalculationMonth &m) const
{
    QList<JournalEntry> wynik;
    for (const JournalEntry &w : dziennik.value(idDziecka)) {
        if (m.zawiera(w.data))
            wynik.append(w);
    }
    return wynik;
}

int MonthData::nieobecnosci(int idDziecka, const CalculationMonth &m) const
{
    int n = 0;
    for (const JournalEntry &w : dziennik.value(idDziecka))
        n += (w.nieobecny == 1 && m.zawiera(w.data)) ? 1 : 0;
    return n;
}

bool MonthData::nieobecny(int idDziecka, const QDate &data) const
{
    for (const JournalEntry &w : dziennik.value(idDziecka)) {
        // The first entry for the date decides, and a day without an entry is not an absence.
        if (w.data == data)
            return w.nieobecny == 1;
    }
    return false;
}

int MonthData::dniDoZwrotu(int idDziecka, int idDzieciOplaty, const CalculationMonth &m) const
{
    int n = 0;
    for (const auto &[idOplaty, data] : odliczenia.value(idDziecka))
        n += (idOplaty == idDzieciOplaty && m.zawiera(data)) ? 1 : 0;
    return n;
}
