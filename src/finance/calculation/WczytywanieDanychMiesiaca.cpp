/*
 * Reads the inputs of one calculation into a single MonthData covering the calculated month and
 * the month before it. The entry point at the end creates the object, gives it the calendar and
 * then runs the loaders one after another on the same transaction, each filling containers of its
 * own. Rows that belong to children are narrowed to one guardian when the key is greater than 0,
 * while fee types, activities and groups are read whole. The order of rows matters in several
 * lists, because later lookups take the first match.
 */
#include "WczytywanieDanychMiesiaca.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

namespace {

// Keys are added to the statements only as this fixed condition with a parameter.
const QString filtrOpiekuna = QStringLiteral(" AND D.IDOPIEKUNA = :IDOPIEKUNA");

// A statement over the guardians' children: "{OPIEKUN}" in its text becomes the guardian
// condition when the run is limited to one guardian, and nothing otherwise.
class Zapytanie
{
public:
    // The placeholder stands directly after the preceding condition because the filter brings its
    // own leading space: key 7 gives "D.USUNIETY = 0 AND D.IDOPIEKUNA = :IDOPIEKUNA", key 0 leaves
    // "D.USUNIETY = 0". The filter names the alias D, so each statement passed here must give
    // DZIECI that alias. The parameter is set under the same test as the replacement, since
    // without the filter the statement has no such parameter.
    Zapytanie(fdb::Transaction &tr, QString sql, int idOpiekuna)
        : m_q(tr, sql.replace(QStringLiteral("{OPIEKUN}"), idOpiekuna > 0 ? filtrOpiekuna : QString()))
    {
        if (idOpiekuna > 0)
            m_q.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    }
    fdb::Query &q() { return m_q; }
    // Columns are read by name here, so their order in the statement is free, unlike in the
    // loaders that use field numbers.
    fdb::Field f(const char *nazwa) const { return m_q.field(QLatin1String(nazwa)); }

private:
    fdb::Query m_q;
};

// Has two full statements instead of the placeholder, because this table is not joined to DZIECI
// and has no alias D. The list sets the order in which the run handles guardians, by ascending
// key. A key that finds no row leaves it empty, and the run then has no guardian to go through.
void wczytajOpiekunow(fdb::Transaction &tr, MonthData &d, int idOpiekuna)
{
    fdb::Query q(tr,
                 idOpiekuna > 0
                     ? QStringLiteral("SELECT IDOPIEKUNA, NAZWISKOOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI "
                                      "WHERE IDOPIEKUNA = :IDOPIEKUNA")
                     : QStringLiteral("SELECT IDOPIEKUNA, NAZWISKOOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI "
                                      "ORDER BY IDOPIEKUNA"));
    if (idOpiekuna > 0)
        q.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    for (q.execute(); !q.eof(); q.next())
        d.opiekunowie.append({q.field(0).asInt(), q.field(1).asString()});
}

// Groups children under their guardian in ascending key order. Children marked as deleted are left
// out, and the other statements over children repeat that condition, so no fees or journal entries
// are loaded for a child missing here.
void wczytajDzieci(fdb::Transaction &tr, MonthData &d, int idOpiekuna)
{
    Zapytanie z(tr,
                QStringLiteral("SELECT D.IDDZIECKA, D.IDOPIEKUNA, D.IMIE, D.NAZWISKOIMIE FROM DZIECI D "
                               "WHERE D.USUNIETY = 0{OPIEKUN} ORDER BY D.IDDZIECKA"),
                idOpiekuna);
    for (z.q().execute(); !z.q().eof(); z.q().next()) {
        ChildData c;
        c.id = z.f("IDDZIECKA").asInt();
        c.idOpiekuna = z.f("IDOPIEKUNA").asInt();
        c.imie = z.f("IMIE").asString();
        c.nazwiskoImie = z.f("NAZWISKOIMIE").asString();
        d.dzieciOpiekuna[c.idOpiekuna].append(c);
    }
}

void wczytajPrzydzialy(fdb::Transaction &tr, MonthData &d, int idOpiekuna)
{
    // Only assignments that touch P or C can cover either of them.
    Zapytanie z(tr,
                QStringLiteral(
                    "SELECT O.IDDZIECIOPLATY, O.IDDZIECKA, O.IDTYPUOPLATY, O.IDZAJECDODATKOWYCH, O.OPLATA, "
                    "O.ZWROT, O.PROCENTZWROTU, O.SPOSOBZWROTU, O.ZWROTROZSZERZONY, O.DARMOWEODGODZINY, "
                    "O.DARMOWEDOGODZINY, O.UCZESZCZAOD, O.UCZESZCZADO, O.PLACZALICZKAMI "
                    "FROM DZIECIOPLATY O JOIN DZIECI D ON D.IDDZIECKA = O.IDDZIECKA "
                    "WHERE D.USUNIETY = 0{OPIEKUN} AND O.UCZESZCZAOD <= :DODATY AND O.UCZESZCZADO >= :ODDATY "
                    "ORDER BY O.IDDZIECIOPLATY"),
                idOpiekuna);
    // The bounds cross over: an assignment's start is compared with the end of the calculated
    // month, its end with the start of the previous one. For March, one running from 10 January to
    // 5 February is read, one that ended on 15 January is not, nor is one starting on 2 April. A
    // NULL in either date fails the comparison and drops the row.
    z.q().param(QStringLiteral("ODDATY")).setDateTime(d.poprzedni().poczatek());
    z.q().param(QStringLiteral("DODATY")).setDateTime(d.biezacy().koniec());
    for (z.q().execute(); !z.q().eof(); z.q().next()) {
        AssignmentData p;
        p.id = z.f("IDDZIECIOPLATY").asInt();
        p.idDziecka = z.f("IDDZIECKA").asInt();
        p.idTypuOplaty = z.f("IDTYPUOPLATY").asInt();
        p.idZajec = z.f("IDZAJECDODATKOWYCH").asInt();
        // The flag is kept beside the amount so that a missing amount stays distinguishable from
        // an entered one, whatever the conversion makes of NULL.
        p.oplataNull = z.f("OPLATA").isNull();
        p.oplata = z.f("OPLATA").asMoney();
        p.zwrot = z.f("ZWROT").asMoney();
        p.procentZwrotu = z.f("PROCENTZWROTU").asMoney();
        p.sposobZwrotuNull = z.f("SPOSOBZWROTU").isNull();
        p.sposobZwrotu = z.f("SPOSOBZWROTU").asString();
        p.zwrotRozszerzonyNull = z.f("ZWROTROZSZERZONY").isNull();
        p.zwrotRozszerzony = z.f("ZWROTROZSZERZONY").asInt();
        // The free hours are assigned only when the column has a value; otherwise the member keeps
        // its initial state. Each bound is tested separately, so one may be set without the other.
        if (!z.f("DARMOWEODGODZINY").isNull())
            p.darmoweOd = z.f("DARMOWEODGODZINY").asTime();
        if (!z.f("DARMOWEDOGODZINY").isNull())
            p.darmoweDo = z.f("DARMOWEDOGODZINY").asTime();
        p.uczeszczaOd = z.f("UCZESZCZAOD").asDateTime();
        p.uczeszczaDo = z.f("UCZESZCZADO").asDateTime();
        p.placZaliczkami = z.f("PLACZALICZKAMI").asInt();
        d.przydzialy[p.idDziecka].append(p);
    }
}

// Reads all of a child's group periods without a date limit, leaving the choice of the day to
// uczestnictwoWDniu. That lookup returns the first match, so the sort by key settles overlaps: if
// rows 5 and 9 both cover 12 March, row 5 gives the group and the declared hours.
void wczytajUczestnictwa(fdb::Transaction &tr, MonthData &d, int idOpiekuna)
{
    Zapytanie z(
        tr,
        QStringLiteral("SELECT G.IDDZIECKA, G.IDGRUPY, G.UCZESTNICZYOD, G.UCZESTNICZYDO, "
                       "G.KWALIFIKACJAGODZIN FROM DZIECIGRUPY G JOIN DZIECI D ON D.IDDZIECKA = G.IDDZIECKA "
                       "WHERE D.USUNIETY = 0{OPIEKUN} ORDER BY G.IDDZIECIGRUPY"),
        idOpiekuna);
    for (z.q().execute(); !z.q().eof(); z.q().next()) {
        ParticipationData u;
        u.idGrupy = z.f("IDGRUPY").asInt();
        u.od = z.f("UCZESTNICZYOD").asDate();
        u.do_ = z.f("UCZESTNICZYDO").asDate();
        u.deklarowaneGodziny = z.f("KWALIFIKACJAGODZIN").asInt();
        d.uczestnictwa[z.f("IDDZIECKA").asInt()].append(u);
    }
}

// Loads the journal of both months, since refunds may look back at the previous one. Sorting by
// date within a child makes wpisy return the entries in calendar order.
void wczytajDziennik(fdb::Transaction &tr, MonthData &d, int idOpiekuna)
{
    Zapytanie z(
        tr,
        QStringLiteral("SELECT J.IDDZIECKA, J.DATAOBECNOSCI, J.NIEOBECNY, J.OBECNEODGODZINY, "
                       "J.OBECNEDOGODZINY FROM DZIENNIKOBECNOSC J JOIN DZIECI D ON D.IDDZIECKA = J.IDDZIECKA "
                       "WHERE D.USUNIETY = 0{OPIEKUN} AND J.DATAOBECNOSCI BETWEEN :ODDATY AND :DODATY "
                       "ORDER BY J.IDDZIECKA, J.DATAOBECNOSCI"),
        idOpiekuna);
    z.q().param(QStringLiteral("ODDATY")).setDate(d.poprzedni().pierwszyDzien());
    z.q().param(QStringLiteral("DODATY")).setDate(d.biezacy().ostatniDzien());
    for (z.q().execute(); !z.q().eof(); z.q().next()) {
        JournalEntry w;
        w.data = z.f("DATAOBECNOSCI").asDate();
        w.nieobecny = z.f("NIEOBECNY").asInt();
        w.przyjscie = z.f("OBECNEODGODZINY").asTime();
        w.wyjscie = z.f("OBECNEDOGODZINY").asTime();
        d.dziennik[z.f("IDDZIECKA").asInt()].append(w);
    }
}

// Keeps only rows marked for refund, as pairs of key and date. dniDoZwrotu compares the first part
// with the key of a child's assignment, not with a fee type. It only counts matches, so the rows
// need no sorting.
void wczytajOdliczenia(fdb::Transaction &tr, MonthData &d, int idOpiekuna)
{
    Zapytanie z(tr,
                QStringLiteral("SELECT R.IDDZIECKA, R.IDOPLATY, R.DATAZWROTU FROM DZIENNIKODLICZENIA R "
                               "JOIN DZIECI D ON D.IDDZIECKA = R.IDDZIECKA WHERE D.USUNIETY = 0{OPIEKUN} "
                               "AND R.ZWROT = 1 AND R.DATAZWROTU BETWEEN :ODDATY AND :DODATY"),
                idOpiekuna);
    z.q().param(QStringLiteral("ODDATY")).setDate(d.poprzedni().pierwszyDzien());
    z.q().param(QStringLiteral("DODATY")).setDate(d.biezacy().ostatniDzien());
    for (z.q().execute(); !z.q().eof(); z.q().next())
        d.odliczenia[z.f("IDDZIECKA").asInt()].append(
            qMakePair(z.f("IDOPLATY").asInt(), z.f("DATAZWROTU").asDate()));
}

void wczytajTypyOplat(fdb::Transaction &tr, MonthData &d)
{
    fdb::Query q(
        tr,
        QStringLiteral("SELECT IDTYPUOPLATY, NAZWATYPUOPLATY, NAZWAZWROTU, RODZAJOPLATY, "
                       "SPOSOBNALICZANIA, DZIENPLATNOSCI, PLATNEZGORY, ZWROTPLATNYZGORY, SPOSOBZWROTU, "
                       "IDKATEGORII, IDKATEGORIIZWROTU FROM TYPYOPLAT"));
    // Fields are taken by position, so a column added in the middle of the SELECT shifts the
    // numbers below it. All fee types are read, also those no loaded assignment uses, so an
    // unknown code in an unused type stops the month as well.
    for (q.execute(); !q.eof(); q.next()) {
        FeeTypeData t;
        t.id = q.field(0).asInt();
        t.nazwa = q.field(1).asString();
        t.nazwaZwrotu = q.field(2).asString();
        const QString czego = KodyOplat::typOplaty(t.nazwa, t.id);
        t.rodzajOplaty = KodyOplat::rodzajOplaty(KodyOplat::wartosc(q.field(3)), czego);
        t.sposobNaliczania = KodyOplat::sposobNaliczania(KodyOplat::wartosc(q.field(4)), czego);
        t.dzienPlatnosci = q.field(5).asInt();
        t.platneZGory = KodyOplat::flaga(KodyOplat::wartosc(q.field(6)), QStringLiteral("PLATNEZGORY"),
                                         czego);
        t.zwrotPlatnyZGory = KodyOplat::flaga(KodyOplat::wartosc(q.field(7)),
                                              QStringLiteral("ZWROTPLATNYZGORY"), czego);
        t.sposobZwrotu = KodyOplat::sposobZwrotu(KodyOplat::wartosc(q.field(8)), czego);
        t.idKategorii = q.field(9).asInt();
        t.idKategoriiZwrotu = q.field(10).asInt();
        d.typyOplat.insert(t.id, t);
    }
}

// Works in three steps: activities first, then their weekdays, then cancelled dates. The weekdays
// are attached to activities already in the map, so the first two steps cannot change places.
void wczytajZajecia(fdb::Transaction &tr, MonthData &d)
{
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDZAJEC, NAZWAZAJEC, SPOSOBNALICZANIA, PLATNEZGORY, "
                                "COALESCE(DZIENPLATNOSCI, 1), ZAJECIAODBYWAJASIEWSWIETA, ZWROTZANIEOBECNOSC, "
                                "IDKATEGORII, IDKATEGORIIZWROTU, USUNIETY FROM ZAJECIADODATKOWE"));
    for (q.execute(); !q.eof(); q.next()) {
        ActivityData z;
        z.id = q.field(0).asInt();
        z.nazwa = q.field(1).asString();
        const QString czego = KodyOplat::zajecia(z.nazwa, z.id);
        z.sposobNaliczania = KodyOplat::sposobNaliczaniaZajec(KodyOplat::wartosc(q.field(2)), czego);
        z.platneZGory = KodyOplat::flaga(KodyOplat::wartosc(q.field(3)), QStringLiteral("PLATNEZGORY"),
                                         czego);
        z.dzienPlatnosci = q.field(4).asInt();
        // A flag without a value is taken as false here, whereas PLATNEZGORY above is stored as it
        // comes.
        z.odbywajaSieWSwieta = KodyOplat::flaga(KodyOplat::wartosc(q.field(5)),
                                                QStringLiteral("ZAJECIAODBYWAJASIEWSWIETA"), czego)
                                   .value_or(false);
        z.zwrotZaNieobecnosc = KodyOplat::flaga(KodyOplat::wartosc(q.field(6)),
                                                QStringLiteral("ZWROTZANIEOBECNOSC"), czego)
                                   .value_or(false);
        z.idKategorii = q.field(7).asInt();
        z.idKategoriiZwrotu = q.field(8).asInt();
        // Comparing with false is stricter than value_or(false): only a flag that is present and
        // false makes the activity active. A missing flag compares unequal and leaves it inactive.
        z.aktywne = KodyOplat::flaga(KodyOplat::wartosc(q.field(9)), QStringLiteral("USUNIETY"), czego)
            == false;
        d.zajecia.insert(z.id, z);
    }
    fdb::Query t(tr,
                 QStringLiteral("SELECT IDZAJECDODATKOWYCH, DZIENTYGODNIA FROM ZAJECIADODATKOWETERMINY "
                                "ORDER BY ID"));
    for (t.execute(); !t.eof(); t.next()) {
        // Weekdays of an activity that was not read are skipped; using the index operator instead
        // would create an empty activity under that key.
        const auto it = d.zajecia.find(t.field(0).asInt());
        if (it != d.zajecia.end())
            it->dniTerminow.append(t.field(1).asInt());
    }
    // Grouping yields one row per activity and date, which the insert below needs because it would
    // overwrite an earlier value under the same key. Two cancellations of activity 4 on 10 March
    // thus become one entry with the value 2. The calculation deletes cancellations on holidays
    // before calling this, so those are not counted.
    fdb::Query o(
        tr,
        QStringLiteral("SELECT IDZAJECDODATKOWYCH, DATAOKIENKA, COUNT(*) FROM ZAJECIADODATKOWEOKIENKA "
                       "WHERE DATAOKIENKA BETWEEN :ODDATY AND :DODATY "
                       "GROUP BY IDZAJECDODATKOWYCH, DATAOKIENKA"));
    o.param(QStringLiteral("ODDATY")).setDate(d.poprzedni().pierwszyDzien());
    o.param(QStringLiteral("DODATY")).setDate(d.biezacy().ostatniDzien());
    for (o.execute(); !o.eof(); o.next())
        d.okienka.insert(qMakePair(o.field(0).asInt(), o.field(1).asDate()), o.field(2).asInt());
}

void wczytajGrupy(fdb::Transaction &tr, MonthData &d)
{
    fdb::Query q(tr, QStringLiteral("SELECT IDGRUPY, GODZINAROZPOCZECIA, GODZINAZAKONCZENIA FROM GRUPY"));
    for (q.execute(); !q.eof(); q.next()) {
        CalculationGroupHours g;
        // A group without a start or end hour keeps the member's initial state, each bound on its
        // own.
        if (!q.field(1).isNull())
            g.start = q.field(1).asTime();
        if (!q.field(2).isNull())
            g.koniec = q.field(2).asTime();
        d.grupy.insert(q.field(0).asInt(), g);
    }
}

} // namespace

std::unique_ptr<MonthData> WczytywanieDanychMiesiaca::wczytaj(fdb::Transaction &tr,
                                                              const CalculationMonth &biezacy, int idOpiekuna,
                                                              const WorkingWeek &tydzien)
{
    auto d = std::make_unique<MonthData>(biezacy);
    // Comes before the calendar, which is the first to receive the transaction.
    tr.startIfNeeded();
    // The range has to span both months, because ustawKalendarz counts the working days of each at
    // once. For March it runs from 1 February to 31 March.
    d->ustawKalendarz(std::make_unique<WorkingDayCalendar>(tr, d->poprzedni().pierwszyDzien(),
                                                           biezacy.ostatniDzien(), tydzien));
    wczytajOpiekunow(tr, *d, idOpiekuna);
    wczytajDzieci(tr, *d, idOpiekuna);
    wczytajPrzydzialy(tr, *d, idOpiekuna);
    wczytajUczestnictwa(tr, *d, idOpiekuna);
    wczytajDziennik(tr, *d, idOpiekuna);
    wczytajOdliczenia(tr, *d, idOpiekuna);
    wczytajTypyOplat(tr, *d);
    wczytajZajecia(tr, *d);
    wczytajGrupy(tr, *d);
    return d;
}
