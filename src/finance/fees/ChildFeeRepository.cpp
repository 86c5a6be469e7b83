/*
 * Reads and writes children's fees and formats their texts. Reading goes through one shared SELECT
 * and one row reader, so list() and load() return records filled the same way. Writing goes
 * through save(), which aligns the period to whole months before it touches the table; the month
 * filter and the overlap check compare against those aligned bounds. The repository neither starts
 * nor commits the transaction it is given, so its changes last only if the caller commits.
 */
#include "ChildFeeRepository.h"

#include "FeeTypeRepository.h"
#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"

void ChildFeeRecord::ustawOkres(const CalculationMonth &od, const CalculationMonth &do_)
{
    // The comparison is strict, so a fee for a single month passes: March to March covers the 1st
    // to the 31st. The check stands before both assignments, which is what leaves a refused record
    // untouched.
    if (!od.isValid() || !do_.isValid() || do_ < od)
        throw RecordRefusedError(ChildFees::bladOkresu(od, do_));
    uczeszczaOd = od.poczatek();
    uczeszczaDo = do_.koniec();
}

namespace ChildFees {

// Chooses the wording only and does not test the order itself: two valid months always get the
// "ends before it starts" text, so call it just for a period already refused. The end month fills
// %1 and the start month %2.
QString bladOkresu(const CalculationMonth &od, const CalculationMonth &do_)
{
    if (!od.isValid() || !do_.isValid())
        return QStringLiteral("Podaj okres, w którym opłata obowiązuje.");
    return QStringLiteral("Okres opłaty kończy się (%1) przed swoim początkiem (%2). Popraw okres, w którym "
                          "opłata obowiązuje.")
        .arg(do_.nazwa(), od.nazwa());
}

QString tekstOplaty(const ChildFeeRecord &r)
{
    // Stays empty for a value outside the three cases, which leaves the bare amount.
    QString jednostka;
    switch (r.sposobNaliczania) {
    case SposobNaliczania::Miesieczny:
        jednostka = QStringLiteral(" /m-c");
        break;
    case SposobNaliczania::Dzienny:
        jednostka = QStringLiteral(" /dzień");
        break;
    case SposobNaliczania::Godzinowy:
        jednostka = QStringLiteral(" /godz.");
        break;
    }
    return r.oplata.toDisplayString() + jednostka;
}

QString tekstZwrotu(const ChildFeeRecord &r)
{
    // The refund method decides which of the two stored amounts is shown; the other is ignored
    // even when it is set.
    if (FeeTypes::zwrotProcentowy(r.sposobZwrotu))
        return r.procentZwrotu.toDisplayString() + QStringLiteral(" %");
    return r.zwrot.toDisplayString() + QStringLiteral(" zł");
}

} // namespace ChildFees

namespace {

// The column order is a contract with readFee(), which reads by position, so a new column belongs
// at the end of the list. The text already has its WHERE, and callers append conditions starting
// with AND. The LEFT JOIN keeps a fee whose type row is gone.
const QString Kolumny = QStringLiteral(
    "SELECT O.IDDZIECIOPLATY, O.IDDZIECKA, O.IDTYPUOPLATY, O.UCZESZCZAOD, O.UCZESZCZADO, O.OPLATA, O.ZWROT, "
    "O.PROCENTZWROTU, O.DARMOWEODGODZINY, O.DARMOWEDOGODZINY, O.PLACZALICZKAMI, O.OPLATAJEDNORAZOWA, "
    "T.SYMBOLTYPUOPLATY, T.RODZAJOPLATY, T.SPOSOBZWROTU, T.SPOSOBNALICZANIA "
    "FROM DZIECIOPLATY O LEFT JOIN TYPYOPLAT T ON O.IDTYPUOPLATY = T.IDTYPUOPLATY "
    "WHERE O.IDTYPUOPLATY > 0 ");

ChildFeeRecord readFee(const fdb::Query &q)
{
    ChildFeeRecord r;
    r.idDzieciOplaty = q.field(0).asInt();
    r.idDziecka = q.field(1).asInt();
    r.idTypuOplaty = q.field(2).asInt();
    r.uczeszczaOd = q.field(3).asDateTime();
    r.uczeszczaDo = q.field(4).asDateTime();
    r.oplata = q.field(5).asMoney();
    r.zwrot = q.field(6).asMoney();
    r.procentZwrotu = q.field(7).asMoney();
    r.darmoweOd = q.field(8).asTime();
    r.darmoweDo = q.field(9).asTime();
    r.placZaliczkami = q.field(10).asBool();
    r.oplataJednorazowa = q.field(11).asBool();
    r.symbolTypu = q.field(12).asString();
    // Built before the codes are converted, because all three conversions take it along with the
    // raw value.
    const QString czego = KodyOplat::typOplaty(r.symbolTypu, r.idTypuOplaty);
    r.rodzajOplaty = KodyOplat::rodzajOplaty(KodyOplat::wartosc(q.field(13)), czego);
    r.sposobZwrotu = KodyOplat::sposobZwrotu(KodyOplat::wartosc(q.field(14)), czego);
    r.sposobNaliczania = KodyOplat::sposobNaliczania(KodyOplat::wartosc(q.field(15)), czego);
    return r;
}

void ustawCzas(fdb::Param p, const QTime &t)
{
    // An unset time is stored as NULL, which keeps it apart from midnight: QTime(0, 0) is valid
    // and is written as 00:00.
    if (t.isValid())
        p.setTime(t);
    else
        p.setNull();
}

} // namespace

QList<ChildFeeRecord> ChildFeeRepository::list(int idDziecka, const ChildFeeFilter &filter) const
{
    QString sql = Kolumny + QStringLiteral("AND O.IDDZIECKA = :IDDZIECKA ");
    if (filter.miesiac)
        sql += QStringLiteral("AND O.UCZESZCZAOD <= :DATAOD AND O.UCZESZCZADO >= :DATADO ");
    // This condition is on the joined type, so a fee without a type row drops out once the filter
    // is set.
    if (filter.rodzaj)
        sql += QStringLiteral("AND T.RODZAJOPLATY = :RODZAJ ");
    sql += QStringLiteral("ORDER BY O.UCZESZCZAOD");
    fdb::Query q(m_tr, sql);
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    // The parameters exist only when the matching clause was added above, so both tests must stay
    // the same. For April, a fee from March to May passes: 1 March is not after 1 April and 31 May
    // is not before 30 April. For June it fails, as 31 May is before 30 June.
    if (filter.miesiac) {
        // In force in the month: begun by its first day and not ended before its last.
        q.param(QStringLiteral("DATAOD"))
            .setDateTime(QDateTime(filter.miesiac->pierwszyDzien(), QTime(0, 0)));
        q.param(QStringLiteral("DATADO")).setDateTime(QDateTime(filter.miesiac->ostatniDzien(), QTime(0, 0)));
    }
    if (filter.rodzaj)
        q.param(QStringLiteral("RODZAJ")).setInt(KodyOplat::kod(*filter.rodzaj));
    QList<ChildFeeRecord> oplaty;
    for (q.execute(); !q.eof(); q.next())
        oplaty.append(readFee(q));
    return oplaty;
}

std::optional<ChildFeeRecord> ChildFeeRepository::load(int idDzieciOplaty) const
{
    fdb::Query q(m_tr, Kolumny + QStringLiteral("AND O.IDDZIECIOPLATY = :ID"));
    q.param(QStringLiteral("ID")).setInt(idDzieciOplaty);
    q.execute();
    // Also reached when the key belongs to a row without a positive fee type, since the shared
    // SELECT leaves those out.
    if (q.eof())
        return std::nullopt;
    return readFee(q);
}

int ChildFeeRepository::save(ChildFeeRecord &r)
{
    if (r.idDziecka <= 0)
        throw RecordRefusedError(QStringLiteral("Nie wybrano dziecka."));
    if (r.idTypuOplaty <= 0)
        throw RecordRefusedError(QStringLiteral("Wybierz typ opłaty."));
    // Tested first because odMiesiaca() and doMiesiaca() below derive the months from these dates.
    if (!r.uczeszczaOd.isValid() || !r.uczeszczaDo.isValid())
        throw RecordRefusedError(ChildFees::bladOkresu({}, {}));
    // All changes go to a copy that is assigned back only after the statement has run, so an
    // exception leaves the caller's record, key included, as it was.
    ChildFeeRecord zapis = r;
    // Widens the dates to whole months: 15 March to 20 April is stored as 1 March 00:00 to 30
    // April 23:59:59.999.
    zapis.ustawOkres(r.odMiesiaca(), r.doMiesiaca());

    // One list makes both statements, and each column name doubles as its parameter name. The
    // names must be separated by exactly a comma and a space, as split() relies on it, and a
    // column added here needs its value set below.
    const QString wartosci = QStringLiteral(
        "IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, OPLATA, ZWROT, PROCENTZWROTU, DARMOWEODGODZINY, "
        "DARMOWEDOGODZINY, PLACZALICZKAMI, OPLATAJEDNORAZOWA");
    QString sql;
    if (r.idDzieciOplaty > 0) {
        QStringList przypisania;
        // Turns each name into an assignment such as "OPLATA = :OPLATA".
        for (const QString &k : wartosci.split(QStringLiteral(", ")))
            przypisania << k + QStringLiteral(" = :") + k;
        sql = QStringLiteral("UPDATE DZIECIOPLATY SET ") + przypisania.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE IDDZIECIOPLATY = :IDDZIECIOPLATY");
    } else {
        // The opening "(:" supplies the colon of the first parameter and the join those of the
        // rest.
        sql = QStringLiteral("INSERT INTO DZIECIOPLATY (") + wartosci + QStringLiteral(") VALUES (:")
            + wartosci.split(QStringLiteral(", ")).join(QStringLiteral(", :"))
            + QStringLiteral(") RETURNING IDDZIECIOPLATY");
    }
    fdb::Query q(m_tr, sql);
    q.param(QStringLiteral("IDDZIECKA")).setInt(zapis.idDziecka);
    q.param(QStringLiteral("IDTYPUOPLATY")).setInt(zapis.idTypuOplaty);
    q.param(QStringLiteral("UCZESZCZAOD")).setDateTime(zapis.uczeszczaOd);
    q.param(QStringLiteral("UCZESZCZADO")).setDateTime(zapis.uczeszczaDo);
    q.param(QStringLiteral("OPLATA")).setMoney(zapis.oplata);
    q.param(QStringLiteral("ZWROT")).setMoney(zapis.zwrot);
    q.param(QStringLiteral("PROCENTZWROTU")).setMoney(zapis.procentZwrotu);
    ustawCzas(q.param(QStringLiteral("DARMOWEODGODZINY")), zapis.darmoweOd);
    ustawCzas(q.param(QStringLiteral("DARMOWEDOGODZINY")), zapis.darmoweDo);
    q.param(QStringLiteral("PLACZALICZKAMI")).setBool(zapis.placZaliczkami);
    q.param(QStringLiteral("OPLATAJEDNORAZOWA")).setBool(zapis.oplataJednorazowa);
    if (r.idDzieciOplaty > 0) {
        // This parameter occurs only in the UPDATE text.
        q.param(QStringLiteral("IDDZIECIOPLATY")).setInt(r.idDzieciOplaty);
        q.execute();
    } else {
        q.execute();
        // RETURNING hands the generated key back as the statement's only field.
        zapis.idDzieciOplaty = q.field(0).asInt();
    }
    r = zapis;
    return r.idDzieciOplaty;
}

void ChildFeeRepository::remove(int idDzieciOplaty)
{
    // The type condition keeps this from deleting rows of the table that are not typed fees. A key
    // that matches nothing deletes nothing and raises no error.
    fdb::Query q(m_tr,
                 QStringLiteral("DELETE FROM DZIECIOPLATY WHERE IDDZIECIOPLATY = :ID AND IDTYPUOPLATY > 0"));
    q.param(QStringLiteral("ID")).setInt(idDzieciOplaty);
    q.execute();
}

std::optional<int> ChildFeeRepository::overlapping(int idDziecka, int idTypuOplaty,
                                                   const CalculationMonth &od, const CalculationMonth &do_,
                                                   int pomin) const
{
    // Two periods overlap when each starts no later than the other ends, hence the start is
    // compared with :DO and the end with :OD. A fee for March to May is found for May to June, but
    // not for June to July. With several matches, which key comes back is not fixed.
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT FIRST 1 IDDZIECIOPLATY FROM DZIECIOPLATY WHERE IDDZIECKA = :D "
                                "AND IDTYPUOPLATY = :T AND UCZESZCZAOD <= :DO AND UCZESZCZADO >= :OD "
                                "AND IDDZIECIOPLATY <> :POMIN"));
    q.param(QStringLiteral("D")).setInt(idDziecka);
    q.param(QStringLiteral("T")).setInt(idTypuOplaty);
    q.param(QStringLiteral("OD")).setDateTime(od.poczatek());
    q.param(QStringLiteral("DO")).setDateTime(do_.koniec());
    // The default 0 excludes nothing, since saved fees have keys above 0.
    q.param(QStringLiteral("POMIN")).setInt(pomin);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asInt();
}

std::optional<int> ChildFeeRepository::firstChildWithFees() const
{
    // A child with several fees gives several rows, but only the first after sorting is taken, so
    // no grouping is needed.
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT FIRST 1 O.IDDZIECKA FROM DZIECIOPLATY O JOIN DZIECI D ON "
                                "D.IDDZIECKA = O.IDDZIECKA WHERE O.IDTYPUOPLATY > 0 AND D.USUNIETY = 0 "
                                "ORDER BY D.NAZWISKOIMIE"));
    q.execute();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asInt();
}
