/*
 * Wraps each guardian's calculation in a savepoint and decides when finished guardians are
 * committed. The caller runs rozpocznij(), then zatwierdz() or wycofaj() for that guardian, and
 * zakoncz() at the end. In an own transaction, finished guardians wait in m_oczekujacy and reach
 * the totals only after a successful commit; if that commit fails or the month turns out closed,
 * they become errors instead.
 */
#include "WorkUnit.h"

#include "core/db/DbError.h"
#include "finance/closing/ZamknieteMiesiace.h"

namespace {

QString komunikatZamkniety(const CalculationMonth &m)
{
    return MiesiacZamknietyError(LedgerOperation::Przeliczenie, m.miesiac(), m.rok()).message();
}

} // namespace

// The initialisers rely on the members' declaration order: m_wlasna must exist before m_tr refers
// to it, and m_tr before the three queries are built on it.
WorkUnit::WorkUnit(fdb::Database &db, fdb::Transaction *zewnetrzna, int odstepMs,
                   const CalculationMonth &miesiac, CalculationResult &wynik,
                   TPrzeliczenieMiesiaca::GuardianError blad)
    : m_wlasna(zewnetrzna ? std::nullopt : std::make_optional<fdb::Transaction>(db)),
      m_tr(zewnetrzna ? *zewnetrzna : *m_wlasna), m_odstepMs(odstepMs), m_miesiac(miesiac), m_wynik(wynik),
      m_blad(std::move(blad)), m_punkt(m_tr, QStringLiteral("SAVEPOINT PRZELICZENIE_OPIEKUNA")),
      m_powrot(m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT PRZELICZENIE_OPIEKUNA")),
      m_zwolnienie(m_tr, QStringLiteral("RELEASE SAVEPOINT PRZELICZENIE_OPIEKUNA ONLY"))
{ }

void WorkUnit::rozpocznij()
{
    if (!m_tr.isActive()) {
        m_tr.start();
        m_odPoczatku.start();
    } else if (!m_odPoczatku.isValid()) {
        m_odPoczatku.start();
    }
    m_punkt.execute();
}

void WorkUnit::zatwierdz(const GuardianData &opiekun, int pozycje)
{
    m_zwolnienie.execute();
    if (!m_wlasna) {
        ++m_wynik.opiekunowie;
        m_wynik.pozycje += pozycje;
        return;
    }
    m_oczekujacy.append({opiekun, pozycje});
    // With an interval of 2000, guardians finishing at 700, 1500 and 2100 ms are committed
    // together at the third; with 0 the test is true each time.
    if (m_odPoczatku.elapsed() >= m_odstepMs)
        zatwierdzTransakcje();
}

void WorkUnit::wycofaj(const GuardianData &opiekun, const QString &komunikat)
{
    // Recorded before the undo, so the failure is kept even if the rollback fails too. This
    // guardian is not in m_oczekujacy, so utracone() does not report it twice.
    blad(opiekun, komunikat);
    try {
        m_powrot.execute();
        m_zwolnienie.execute();
    } catch (const fdb::DbError &e) {
        // Without the savepoint only the whole transaction can go, and with it the guardians
        // done since the last commit.
        porzuc();
        utracone(e.message());
    }
}

void WorkUnit::zakoncz()
{
    if (m_wlasna && m_wlasna->isActive())
        zatwierdzTransakcje();
}

void WorkUnit::porzuc() noexcept
{
    if (!m_wlasna || !m_wlasna->isActive())
        return;
    try {
        m_wlasna->rollback();
    } catch (const fdb::DbError &) {
        // The transaction is gone with its connection either way.
    }
}

void WorkUnit::pomin(const GuardianData &opiekun)
{
    blad(opiekun, komunikatZamkniety(m_miesiac));
}

void WorkUnit::zatwierdzTransakcje()
{
    try {
        // Read where it counts: in the transaction that commits the group.
        if (miesiacZamkniety(*m_wlasna, m_miesiac.miesiac(), m_miesiac.rok())) {
            // Stays set, so the run can learn of the closing and hand the remaining guardians to
            // pomin().
            m_zamkniety = true;
            porzuc();
            utracone(komunikatZamkniety(m_miesiac));
            return;
        }
        m_wlasna->commit();
    } catch (const fdb::DbError &e) {
        porzuc();
        utracone(e.message());
        return;
    }
    for (const Oczekujacy &o : std::as_const(m_oczekujacy)) {
        ++m_wynik.opiekunowie;
        m_wynik.pozycje += o.pozycje;
    }
    m_oczekujacy.clear();
    // An invalid timer makes the next rozpocznij() start it afresh for the next group.
    m_odPoczatku.invalidate();
}

void WorkUnit::utracone(const QString &komunikat)
{
    for (const Oczekujacy &o : std::as_const(m_oczekujacy))
        blad(o.opiekun, komunikat);
    m_oczekujacy.clear();
    m_odPoczatku.invalidate();
}

void WorkUnit::blad(const GuardianData &opiekun, const QString &komunikat)
{
    m_wynik.bledy.append({m_miesiac, opiekun.id, opiekun.nazwisko, komunikat});
    if (m_blad)
        m_blad(m_wynik.bledy.last());
}
