/*
 * Deletes the entries an earlier calculation generated and inserts the new ones, all within the
 * caller's transaction. Both statements are prepared once and get fresh parameters for each
 * guardian or entry. Before either runs, the closed-month guard is asked about the months it
 * touches, and months found open are remembered for as long as the writer lives. A guardian's
 * deletion has to come before the inserts for that guardian, since it would remove them as well.
 */
#include "LedgerWriter.h"

#include "TypOperacji.h"
#include "finance/closing/ZamknieteMiesiace.h"

// In the deletion the lock condition applies only to the first group of types, and a null BLOKADA
// counts as unlocked. The activity types stand outside that group, and the carry-over has its own
// date range. The plan is appended straight after the closing bracket, so it must be empty or
// begin with a space.
LedgerWriter::LedgerWriter(fdb::Transaction &tr, const QString &planOpiekuna)
    : m_tr(tr),
      m_insert(
          tr,
          QStringLiteral("INSERT INTO FINANSE (IDOPIEKUNA, IDDZIECKA, DATANALEZNOSCI, DATAKSIEGOWANIA, "
                         "KWOTA, OPIS, TYPOPERACJI, TYLKODOODCZYTU, KATEGORIA, IDDZIECIOPLATY) VALUES "
                         "(:IDOPIEKUNA, :IDDZIECKA, :DATANALEZNOSCI, :DATAKSIEGOWANIA, :KWOTA, :OPIS, "
                         ":TYPOPERACJI, :TYLKODOODCZYTU, :KATEGORIA, :IDDZIECIOPLATY) RETURNING IDFINANSE")),
      m_usun(tr,
             QStringLiteral(
                 "DELETE FROM FINANSE WHERE IDOPIEKUNA = :IDOPIEKUNA AND ("
                 "(DATAKSIEGOWANIA BETWEEN :DATAOD AND :DATADO AND ("
                 "((TYPOPERACJI = :OPLATA OR TYPOPERACJI = :POSILEK OR TYPOPERACJI = :ZWROT OR "
                 "TYPOPERACJI = :POSILEKZWROT OR (TYPOPERACJI = :ZALICZKA AND TYLKODOODCZYTU = 1)) "
                 "AND COALESCE(BLOKADA, 0) <> 1) "
                 "OR TYPOPERACJI = :ZAJECIA OR TYPOPERACJI = :ZAJECIAZWROT)) "
                 "OR (TYPOPERACJI = :PRZENIESIENIE AND DATAKSIEGOWANIA BETWEEN :NASTEPNYOD AND :NASTEPNYDO))")
                 + planOpiekuna)
{
    // The operation types are the same for every guardian, so they are bound once here;
    // usunWygenerowane() sets only the guardian and the dates.
    m_usun.param(QStringLiteral("OPLATA")).setInt(TypOperacji::Oplata);
    m_usun.param(QStringLiteral("POSILEK")).setInt(TypOperacji::Posilek);
    m_usun.param(QStringLiteral("ZWROT")).setInt(TypOperacji::OplataZwrot);
    m_usun.param(QStringLiteral("POSILEKZWROT")).setInt(TypOperacji::PosilekZwrot);
    m_usun.param(QStringLiteral("ZALICZKA")).setInt(TypOperacji::RozliczenieZaliczki);
    m_usun.param(QStringLiteral("ZAJECIA")).setInt(TypOperacji::ZajeciaDodatkowe);
    m_usun.param(QStringLiteral("ZAJECIAZWROT")).setInt(TypOperacji::ZajeciaDodatkoweZwrot);
    m_usun.param(QStringLiteral("PRZENIESIENIE")).setInt(TypOperacji::Przeniesienie);
}

void LedgerWriter::sprawdzMiesiac(const CalculationMonth &miesiac, bool przeliczenie)
{
    // A month already found open is not asked about again, whichever wording is requested.
    if (m_otwarte.contains(miesiac.indeks()))
        return;
    if (przeliczenie)
        sprawdzMiesiacOtwarty(m_tr, LedgerOperation::Przeliczenie, miesiac.miesiac(), miesiac.rok());
    else
        sprawdzMiesiacOtwarty(m_tr, LedgerOperation::Zapis, miesiac.pierwszyDzien());
    // Reached only when the guard has not thrown, so a refused month is never remembered as open.
    m_otwarte.insert(miesiac.indeks());
}

int LedgerWriter::dodaj(int idOpiekuna, const LedgerItem &p)
{
    const CalculationMonth miesiac = CalculationMonth::zDaty(p.data);
    // Both conditions must hold to skip the guard: the entry is a carry-over and its month is the
    // one let through. A fee dated in that same month is still checked.
    if (p.typOperacji != TypOperacji::Przeniesienie || !przeniesienieDopuszczone(miesiac))
        sprawdzMiesiac(miesiac);
    m_insert.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    m_insert.param(QStringLiteral("IDDZIECKA")).setInt(p.idDziecka);
    m_insert.param(QStringLiteral("DATANALEZNOSCI")).setDate(p.data);
    m_insert.param(QStringLiteral("DATAKSIEGOWANIA")).setDate(p.data);
    m_insert.param(QStringLiteral("KWOTA")).setMoney(p.kwota);
    m_insert.param(QStringLiteral("OPIS")).setString(p.opis);
    m_insert.param(QStringLiteral("TYPOPERACJI")).setInt(p.typOperacji);
    m_insert.param(QStringLiteral("TYLKODOODCZYTU")).setBool(p.tylkoDoOdczytu);
    // Both branches set the parameter because the statement is reused, and an entry without a
    // category must not depend on what the previous one bound.
    if (p.kategoria > 0)
        m_insert.param(QStringLiteral("KATEGORIA")).setInt(p.kategoria);
    else
        m_insert.param(QStringLiteral("KATEGORIA")).setNull();
    m_insert.param(QStringLiteral("IDDZIECIOPLATY")).setInt(p.idDzieciOplaty);
    m_insert.execute();
    // Counted after the insert has run, so an insert that throws is not included.
    ++m_dodane;
    return m_insert.field(0).asInt();
}

void LedgerWriter::usunWygenerowane(int idOpiekuna, const CalculationMonth &c)
{
    // For December the following month is January of the next year, so the carry-over range
    // crosses the year correctly.
    const CalculationMonth nastepny = c.nastepny();
    // Both months are checked before the statement runs, so a refusal leaves this guardian's
    // entries untouched.
    sprawdzMiesiac(c);
    // In the next month only the carry-over entries are deleted.
    if (!przeniesienieDopuszczone(nastepny))
        sprawdzMiesiac(nastepny);
    m_usun.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    m_usun.param(QStringLiteral("DATAOD")).setDate(c.pierwszyDzien());
    m_usun.param(QStringLiteral("DATADO")).setDate(c.ostatniDzien());
    m_usun.param(QStringLiteral("NASTEPNYOD")).setDate(nastepny.pierwszyDzien());
    m_usun.param(QStringLiteral("NASTEPNYDO")).setDate(nastepny.ostatniDzien());
    m_usun.execute();
}
