/*
 * Answers lookups about the calculated month m_c and the month before it, m_p, from containers
 * held in memory and keyed by child, fee type, activity or group. Working days are counted once,
 * when ustawKalendarz receives the calendar, so that call has to come before dniRobocze is asked.
 * The pointers handed out lead into the containers and must not be kept across a change to them.
 */
#include "TDaneMiesiaca.h"

TDaneMiesiaca::TDaneMiesiaca(const TMiesiac &biezacy) : m_c(biezacy), m_p(biezacy.poprzedni())
{ }

void TDaneMiesiaca::ustawKalendarz(std::unique_ptr<TKalendarz> kalendarz)
{
    // The counts below go through m_kalendarz, so the move comes first; the argument must not be
    // null.
    m_kalendarz = std::move(kalendarz);
    m_dniRoboczeC = m_kalendarz->LiczbaDniRoboczychWKalendarzu(m_c.pierwszyDzien(), m_c.ostatniDzien());
    m_dniRoboczeP = m_kalendarz->LiczbaDniRoboczychWKalendarzu(m_p.pierwszyDzien(), m_p.ostatniDzien());
}

int TDaneMiesiaca::dniRobocze(const TMiesiac &m) const
{
    if (m == m_c)
        return m_dniRoboczeC;
    if (m == m_p)
        return m_dniRoboczeP;
    // Only two counts exist, so a third month throws instead of getting another month's number.
    throw std::out_of_range("TDaneMiesiaca: working days asked outside the calculated months");
}

bool TDaneMiesiaca::swieto(const QDate &data) const
{
    return m_kalendarz && m_kalendarz->Swieto(data);
}

const TTypOplatyDane *TDaneMiesiaca::typOplaty(int id) const
{
    const auto it = typyOplat.constFind(id);
    return it == typyOplat.cend() ? nullptr : &*it;
}

const TZajeciaDane *TDaneMiesiaca::zajeciaDodatkowe(int id) const
{
    const auto it = zajecia.constFind(id);
    return it == zajecia.cend() ? nullptr : &*it;
}

const TUczestnictwoDane *TDaneMiesiaca::uczestnictwoWDniu(int idDziecka, const QDate &data) const
{
    const auto it = uczestnictwa.constFind(idDziecka);
    if (it == uczestnictwa.cend())
        return nullptr;
    // The first period in list order that covers the day wins, also when periods overlap.
    for (const TUczestnictwoDane &u : *it) {
        if (u.obejmuje(data))
            return &u;
    }
    return nullptr;
}

int TDaneMiesiaca::grupaWDniu(int idDziecka, const QDate &data) const
{
    const TUczestnictwoDane *u = uczestnictwoWDniu(idDziecka, data);
    return u ? u->idGrupy : -1;
}

int TDaneMiesiaca::deklarowaneGodziny(int idDziecka, const QDate &data) const
{
    const TUczestnictwoDane *u = uczestnictwoWDniu(idDziecka, data);
    // 0 stands both for no participation that day and for zero declared hours.
    return u ? u->deklarowaneGodziny : 0;
}

TGodzinyGrupy TDaneMiesiaca::godzinyGrupy(int idGrupy) const
{
    return grupy.value(idGrupy);
}

QList<TWpisDziennika> TDaneMiesiaca::wpisy(int idDziecka, const TMiesiac &m) const
{
    QList<TWpisDziennika> wynik;
    for (const TWpisDziennika &w : dziennik.value(idDziecka)) {
        if (m.zawiera(w.data))
            wynik.append(w);
    }
    return wynik;
}

int TDaneMiesiaca::nieobecnosci(int idDziecka, const TMiesiac &m) const
{
    int n = 0;
    for (const TWpisDziennika &w : dziennik.value(idDziecka))
        n += (w.nieobecny == 1 && m.zawiera(w.data)) ? 1 : 0;
    return n;
}

bool TDaneMiesiaca::nieobecny(int idDziecka, const QDate &data) const
{
    // The first entry of that date decides; a day without an entry counts as not absent.
    for (const TWpisDziennika &w : dziennik.value(idDziecka)) {
        if (w.data == data)
            return w.nieobecny == 1;
    }
    return false;
}

int TDaneMiesiaca::dniDoZwrotu(int idDziecka, int idDzieciOplaty, const TMiesiac &m) const
{
    int n = 0;
    // Counts rows, not distinct days: two matching rows of one date give 2.
    for (const auto &[idOplaty, data] : odliczenia.value(idDziecka))
        n += (idOplaty == idDzieciOplaty && m.zawiera(data)) ? 1 : 0;
    return n;
}
