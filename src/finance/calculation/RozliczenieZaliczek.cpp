/*
 * Pays a guardian's outstanding charges out of advances. rozlicz() takes the total still available
 * and goes through the months; rozliczMiesiac() adds up ledger rows per assignment and child and
 * writes a positive entry against each negative balance while money lasts; wydaj() then splits
 * that entry over the single advances, earliest received first. The total is passed on by
 * reference from month to month, and the rest of each advance is kept in m_dostepne for the length
 * of one rozlicz() call.
 */
#include "RozliczenieZaliczek.h"

#include "LedgerWriter.h"
#include "OpisyPrzeliczenia.h"
#include "TypOperacji.h"

RozliczenieZaliczek::RozliczenieZaliczek(fdb::Transaction &tr, LedgerWriter &zapis)
    : m_zapis(zapis),
      m_suma(
          tr,
          QStringLiteral("SELECT SUM(POZOSTALO) AS POZOSTALO FROM ZALICZKI WHERE IDOPIEKUNA = :IDOPIEKUNA")),
      // The balance of an assignment has no date condition: charges, refunds and settlements of
      // every month count. Rows come in date order so that the first description is the oldest.
      m_salda(tr,
              QStringLiteral("SELECT F.IDDZIECIOPLATY, F.IDDZIECKA, F.KWOTA, F.OPIS FROM FINANSE F "
                             "JOIN DZIECIOPLATY O ON F.IDDZIECIOPLATY = O.IDDZIECIOPLATY "
                             "WHERE F.IDOPIEKUNA = :IDOPIEKUNA AND O.PLACZALICZKAMI = 1 AND "
                             "O.UCZESZCZAOD <= :ODDATY AND O.UCZESZCZADO >= :DODATY "
                             "ORDER BY F.IDDZIECIOPLATY, F.IDDZIECKA, F.DATAKSIEGOWANIA, F.IDFINANSE")),
      m_zaliczki(tr,
                 QStringLiteral("SELECT IDZALICZKI, POZOSTALO FROM ZALICZKI WHERE IDOPIEKUNA = :IDOPIEKUNA "
                                "AND POZOSTALO > 0 ORDER BY DATA_PRZYJECIA, IDZALICZKI")),
      m_wydanie(
          tr,
          QStringLiteral("INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, IDFINANSE, KWOTA, DATA_ROZDYSPONOWANIA) "
                         "VALUES (:IDZALICZKI, :IDFINANSE, :KWOTA, :DATA_ROZDYSPONOWANIA)"))
{ }

Money RozliczenieZaliczek::rozlicz(int idOpiekuna, const CalculationMonth &od, const CalculationMonth &do_)
{
    m_suma.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    m_suma.execute();
    Money dostepne = m_suma.eof() ? Money() : m_suma.field(0).asMoney();
    m_suma.close();
    // The list and its flag are reset together, so advances loaded for the previous guardian are
    // never spent on this one.
    m_dostepne.clear();
    m_wczytane = false;
    Money razem;
    // The balances have no date limit, so the settlements written for one month are included when
    // the next month is read and the same debt is not paid twice. The loop ends early once the
    // advances are used up.
    for (CalculationMonth m = od; m <= do_ && dostepne > Money(); m = m.nastepny())
        razem += rozliczMiesiac(idOpiekuna, m, dostepne);
    return razem;
}

Money RozliczenieZaliczek::rozliczMiesiac(int idOpiekuna, const CalculationMonth &m, Money &dostepne)
{
    struct Saldo
    {
        int idDzieciOplaty = 0;
        int idDziecka = 0;
        bool dzieckoNull = false;
        Money kwota;
        QString opis;
        bool maOpis = false;
    };
    QList<Saldo> salda;
    m_salda.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    // Together with the query's conditions this picks assignments whose period takes in both
    // m.poczatek() and m.koniec().
    m_salda.param(QStringLiteral("ODDATY")).setDateTime(m.poczatek());
    m_salda.param(QStringLiteral("DODATY")).setDateTime(m.koniec());
    for (m_salda.execute(); !m_salda.eof(); m_salda.next()) {
        const int idOplaty = m_salda.field(0).asInt();
        const bool dzieckoNull = m_salda.field(1).isNull();
        const int idDziecka = m_salda.field(1).asInt();
        // A new balance starts whenever the key changes, which works only because ORDER BY keeps
        // rows of one assignment and child next to each other. The null flag is part of the key,
        // so rows without a child are not merged with rows that hold a child number.
        if (salda.isEmpty() || salda.last().idDzieciOplaty != idOplaty || salda.last().idDziecka != idDziecka
            || salda.last().dzieckoNull != dzieckoNull)
            salda.append({idOplaty, idDziecka, dzieckoNull, Money(), QString(), false});
        Saldo &s = salda.last();
        s.kwota += m_salda.field(2).asMoney();
        if (!s.maOpis && !m_salda.field(3).isNull()) {
            s.opis = m_salda.field(3).asString();
            s.maOpis = true;
        }
    }

    Money razem;
    for (const Saldo &s : salda) {
        if (dostepne <= Money())
            break;
        // Balances that are zero or positive owe nothing, for instance after a refund or an
        // earlier settlement.
        if (s.kwota >= Money())
            continue;
        // A debt may be covered in part: with a balance of -300 and 200 available, x is 200, 100
        // stays owed and the next pass leaves the loop.
        const Money x = std::min(s.kwota.abs(), dostepne);
        dostepne -= x;
        LedgerItem p;
        p.idDziecka = s.idDziecka;
        p.opis = OpisyPrzeliczenia::rozliczenieZaliczka(s.opis);
        p.data = m.ostatniDzien();
        p.kwota = x;
        p.typOperacji = TypOperacji::RozliczenieZaliczki;
        p.idDzieciOplaty = s.idDzieciOplaty;
        // The ledger entry is written first because its key links each issued part of an advance
        // to it.
        const int idFinanse = m_zapis.dodaj(idOpiekuna, p);
        wydaj(idOpiekuna, x, idFinanse, m.ostatniDzien());
        razem += x;
    }
    return razem;
}

void RozliczenieZaliczek::wydaj(int idOpiekuna, Money kwota, int idFinanse, const QDate &data)
{
    // Loaded at the first settlement only, so a guardian with nothing to settle costs no query. A
    // separate flag is used because an empty list could also mean that no advance was found.
    if (!m_wczytane) {
        m_zaliczki.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
        for (m_zaliczki.execute(); !m_zaliczki.eof(); m_zaliczki.next())
            m_dostepne.append({m_zaliczki.field(0).asInt(), m_zaliczki.field(1).asMoney()});
        m_wczytane = true;
    }
    // The advances are read once per guardian; each issue lowers their rest as the database does.
    for (Zaliczka &z : m_dostepne) {
        if (kwota <= Money())
            break;
        if (z.pozostalo <= Money())
            continue;
        // Each advance gives what it can: 250 against rests of 100 and 400 takes 100 from the
        // first and 150 from the second, leaving 0 and 250. Both the rest and the amount still to
        // cover are lowered, so a later call continues with the partly used advance.
        const Money czesc = std::min(kwota, z.pozostalo);
        m_wydanie.param(QStringLiteral("IDZALICZKI")).setInt(z.id);
        m_wydanie.param(QStringLiteral("IDFINANSE")).setInt(idFinanse);
        m_wydanie.param(QStringLiteral("KWOTA")).setMoney(czesc);
        m_wydanie.param(QStringLiteral("DATA_ROZDYSPONOWANIA")).setDate(data);
        m_wydanie.execute();
        z.pozostalo -= czesc;
        kwota -= czesc;
    }
}
