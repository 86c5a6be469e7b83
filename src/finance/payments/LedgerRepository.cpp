/*
 * Reads rows of FINANSE, each with the description of its linked transfer, into LedgerRow values.
 * The list and the single-row read share one column list and one row mapper, and firstManual()
 * only finds a key and hands it to load(). Nothing is written or locked here.
 */
#include "LedgerRepository.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "finance/calculation/TypOperacji.h"

namespace {

// wiersz() reads these columns by position, so a column added or moved here must be moved there
// too. The left join keeps entries that have no transfer.
const QString Kolumny = QStringLiteral(
    "SELECT F.IDFINANSE, F.IDOPIEKUNA, F.TYPOPERACJI, F.KWOTA, F.OPIS, F.DATANALEZNOSCI, F.DATAKSIEGOWANIA, "
    "F.TYLKODOODCZYTU, F.BLOKADA, P.OPIS AS OPISPRZELEWU FROM FINANSE F "
    "LEFT JOIN PRZELEWY P ON F.IDPRZELEWU = P.IDPRZELEWU ");

LedgerRow wiersz(const fdb::Query &q)
{
    LedgerRow r;
    r.idFinanse = q.field(0).asInt();
    r.idOpiekuna = q.field(1).asInt();
    r.typOperacji = q.field(2).asInt();
    r.kwota = q.field(3).asMoney();
    r.opis = q.field(4).asString();
    r.dataOperacji = q.field(5).asDate();
    r.dataRozliczenia = q.field(6).asDate();
    r.tylkoDoOdczytu = q.field(7).asInt() != 0;
    r.blokada = q.field(8).asInt() == 1;
    r.opisPrzelewu = q.field(9).asString();
    return r;
}

} // namespace

QList<LedgerRow> LedgerRepository::list(int idOpiekuna, const LedgerFilter &filtr) const
{
    m_tr.startIfNeeded();
    // A column name cannot be a bound parameter, so it goes into the text; it is one of these two
    // literals. The same column filters and sorts.
    const QString data = filtr.wgDatyRozliczenia ? QStringLiteral("F.DATAKSIEGOWANIA")
                                                 : QStringLiteral("F.DATANALEZNOSCI");
    QString sql = Kolumny + QStringLiteral("WHERE F.IDOPIEKUNA = :IDOPIEKUNA ");
    // One valid date alone does not narrow the list: both must be valid, and BETWEEN then includes
    // both days.
    const bool zakres = filtr.od.isValid() && filtr.do_.isValid();
    if (zakres)
        sql += QStringLiteral("AND ") + data + QStringLiteral(" BETWEEN :DATAOD AND :DATADO ");
    if (filtr.ignorujSalda)
        sql += QStringLiteral("AND F.TYPOPERACJI <> %1 ").arg(TypOperacji::Przeniesienie);
    // The key settles the order of entries with the same date.
    sql += QStringLiteral("ORDER BY ") + data + QStringLiteral(", F.IDFINANSE");
    fdb::Query q(m_tr, sql);
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    if (zakres) {
        q.param(QStringLiteral("DATAOD")).setDate(filtr.od);
        q.param(QStringLiteral("DATADO")).setDate(filtr.do_);
    }
    QList<LedgerRow> wynik;
    for (q.execute(); !q.eof(); q.next())
        wynik.append(wiersz(q));
    return wynik;
}

std::optional<LedgerRow> LedgerRepository::load(int idFinanse) const
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr, Kolumny + QStringLiteral("WHERE F.IDFINANSE = :IDFINANSE"));
    q.param(QStringLiteral("IDFINANSE")).setInt(idFinanse);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return wiersz(q);
}

std::optional<LedgerRow> LedgerRepository::firstManual(int typOperacji) const
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT FIRST 1 IDFINANSE FROM FINANSE WHERE TYLKODOODCZYTU = 0 AND "
                                "TYPOPERACJI = :TYP ORDER BY IDFINANSE"));
    q.param(QStringLiteral("TYP")).setInt(typOperacji);
    q.execute();
    if (q.eof())
        return std::nullopt;
    const int id = q.field(0).asInt();
    q.close();
    return load(id);
}
