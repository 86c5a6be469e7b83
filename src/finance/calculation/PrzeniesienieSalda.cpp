/*
 * Sums a guardian's ledger entries dated within one month and writes a nonzero result as a single
 * entry for the following month. The sum is read from the database, so all other entries of the
 * month must be written before przenies() is called.
 */
#include "PrzeniesienieSalda.h"

#include "LedgerWriter.h"
#include "OpisyPrzeliczenia.h"
#include "TypOperacji.h"

PrzeniesienieSalda::PrzeniesienieSalda(fdb::Transaction &tr, LedgerWriter &zapis, const QString &planOpiekuna)
    : m_zapis(zapis),
      m_suma(tr,
             QStringLiteral("SELECT SUM(KWOTA) AS RAZEM FROM FINANSE WHERE IDOPIEKUNA=:IDOPIEKUNA AND "
                            "DATAKSIEGOWANIA BETWEEN :DATAOD AND :DATADO")
                 + planOpiekuna)
{ }

Money PrzeniesienieSalda::przenies(int idOpiekuna, const CalculationMonth &c)
{
    const CalculationMonth nastepny = c.nastepny();

    m_suma.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    m_suma.param(QStringLiteral("DATAOD")).setDate(c.pierwszyDzien());
    m_suma.param(QStringLiteral("DATADO")).setDate(c.ostatniDzien());
    m_suma.execute();
    const Money saldo = m_suma.eof() ? Money() : m_suma.field(0).asMoney();
    m_suma.close();
    if (saldo.isZero())
        return {};

    LedgerItem p;
    p.idDziecka = 0;
    p.opis = OpisyPrzeliczenia::przeniesienie(saldo > Money(), c);
    // Dated outside C, the entry leaves C's own sum unchanged and counts in the next month's.
    // Consecutive months therefore have to be carried in ascending order.
    p.data = nastepny.pierwszyDzien();
    p.kwota = saldo;
    p.typOperacji = TypOperacji::Przeniesienie;
    p.idDzieciOplaty = 0;
    m_zapis.dodaj(idOpiekuna, p);
    return saldo;
}
