/*
 * Reads and writes the DZIECI rows and the marks that archive or permanently remove a child.
 * Reading goes through one shared column list: KolumnyDziecka names the columns, Kolumny finds
 * their positions once the query has run, and readChild turns the current row into a ChildRecord,
 * so list() and load() fill a child alike. Writing goes through save(), which binds one set of
 * parameters to either an UPDATE or an INSERT, while the marks go through setMark(). Every
 * statement runs in the transaction held by reference as m_tr, which must outlive the repository;
 * nothing here commits.
 */
#include "ChildRepository.h"

#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>

namespace {

// The columns of the child both the list and the single child read.
const QString KolumnyDziecka = QStringLiteral(
    "D.IDDZIECKA, D.NAZWISKO, D.IMIE, D.NAZWISKOIMIE, D.IDOPIEKUNA, D.USUNIETY, D.USUNIETYBEZPOWROTNIE, "
    "D.PLEC, "
    "D.PESEL, D.DATAURODZENIA, D.MIEJSCEURODZENIA, D.ULICA, D.KODPOCZTOWY, D.POCZTA, D.IDTYPUMIEJSCOWOSCI, "
    "D.IDWOJEWODZTWA, D.IDPOWIATU, D.IDGMINY, D.NOTATKA");

// Column positions of KolumnyDziecka, looked up once per query rather than once per row.
struct Kolumny
{
    // Looks up the positions by name, so extra columns after KolumnyDziecka, as in list() and
    // load(), do no harm.
    explicit Kolumny(const fdb::Query &q)
    {
        // The order is a contract with readChild, which takes the positions one after another. A
        // column added here has to be read at the same place there, and selected in
        // KolumnyDziecka.
        const char *nazwy[] = {"IDDZIECKA",
                               "NAZWISKO",
                               "IMIE",
                               "NAZWISKOIMIE",
                               "IDOPIEKUNA",
                               "USUNIETY",
                               "USUNIETYBEZPOWROTNIE",
                               "PLEC",
                               "PESEL",
                               "DATAURODZENIA",
                               "MIEJSCEURODZENIA",
                               "ULICA",
                               "KODPOCZTOWY",
                               "POCZTA",
                               "IDTYPUMIEJSCOWOSCI",
                               "IDWOJEWODZTWA",
                               "IDPOWIATU",
                               "IDGMINY",
                               "NOTATKA"};
        for (const char *n : nazwy)
            idx.append(q.fieldIndex(QLatin1String(n)));
    }
    QList<int> idx;
};

// Builds a child from the row the query stands on; the caller must have checked eof() first. UWAGI
// is not among the shared columns, so `uwagi` stays empty until load() fills it.
ChildRecord readChild(const fdb::Query &q, const Kolumny &k)
{
    int i = 0;
    // Each call hands out the next column, so the assignments below must keep the order of the
    // names in Kolumny. Swapping two of them would put values into the wrong members without any
    // error.
    auto f = [&]() { return q.field(k.idx.at(i++)); };
    ChildRecord c;
    c.idDziecka = f().asInt();
    c.nazwisko = f().asString();
    c.imie = f().asString();
    c.nazwiskoImie = f().asString();
    c.idOpiekuna = f().asInt();
    c.usuniety = f().asInt() != 0;
    c.usunietyBezpowrotnie = f().asInt() != 0;
    // Only 1 is read as a girl; whatever else the column holds becomes 0, the same narrowing
    // save() applies.
    c.plec = f().asInt() == 1 ? 1 : 0;
    c.pesel = f().asString();
    // Held in a variable because the value is needed twice: a second f() would already return
    // MIEJSCEURODZENIA and shift everything after it.
    const fdb::Field data = f();
    c.dataUrodzenia = data.isNull() ? QDate() : data.asDate();
    c.miejsceUrodzenia = f().asString();
    c.ulica = f().asString();
    c.kodPocztowy = f().asString();
    c.poczta = f().asString();
    c.idTypuMiejscowosci = f().asInt();
    c.idWojewodztwa = f().asInt();
    c.idPowiatu = f().asInt();
    c.idGminy = f().asInt();
    c.notatka = f().asString();
    return c;
}

// Stores a key of 0 or less as NULL. This is what lets the BEZOPIEKUNA condition of list() find
// children without a guardian through IS NULL.
void setKey(fdb::Query &q, const QString &name, int key)
{
    if (key > 0)
        q.param(name).setInt(key);
    else
        q.param(name).setNull();
}

} // namespace

// Reads the children, then adds the teachers, then sorts. The membership dates stand in the join
// and not in WHERE, so a child in no group that day still gets a row. With a group given, such
// children drop out, because their G.IDGRUPY is null. A child whose two periods both cover the day
// gives two rows.
QList<ChildListItem> ChildRepository::list(const ChildListFilter &filter) const
{
    // One statement for every filter: each condition is switched off by its parameter.
    fdb::Query q(
        m_tr,
        QStringLiteral("SELECT ") + KolumnyDziecka
            + QStringLiteral(
                ", O.NAZWISKOOPIEKUNA, G.IDGRUPY, G.NAZWAGRUPY\n"
                "FROM DZIECI D\n"
                "LEFT JOIN OPIEKUNOWIEDOMYSLNI O ON O.IDOPIEKUNA = D.IDOPIEKUNA\n"
                "LEFT JOIN DZIECIGRUPY DG ON DG.IDDZIECKA = D.IDDZIECKA\n"
                "  AND DG.UCZESTNICZYOD <= :DATAUCZESTNICTWA AND DG.UCZESTNICZYDO >= :DATAUCZESTNICTWA\n"
                "LEFT JOIN GRUPY G ON G.IDGRUPY = DG.IDGRUPY\n"
                "WHERE D.USUNIETY = :USUNIETY\n"
                "  AND (:USUNIETY = 0 OR D.USUNIETYBEZPOWROTNIE = 0)\n"
                "  AND (:BEZOPIEKUNA = 0 OR D.IDOPIEKUNA IS NULL)\n"
                "  AND (:IDGRUPY = 0 OR G.IDGRUPY = :IDGRUPY)\n"
                "  AND (:IDDZIECKA = 0 OR D.IDDZIECKA = :IDDZIECKA)\n"
                "ORDER BY D.NAZWISKOIMIE, D.IDDZIECKA"));
    // An invalid day falls back to today; both ends of a membership period count as attended.
    q.param(QStringLiteral("DATAUCZESTNICTWA"))
        .setDate(filter.naDzien.isValid() ? filter.naDzien : QDate::currentDate());
    q.param(QStringLiteral("USUNIETY")).setInt(filter.archiwum ? 1 : 0);
    q.param(QStringLiteral("BEZOPIEKUNA")).setInt(filter.tylkoBezOpiekuna ? 1 : 0);
    // 0 switches the condition off, so a negative key is raised to 0 and means "every group"
    // instead of matching nothing.
    q.param(QStringLiteral("IDGRUPY")).setInt(qMax(0, filter.idGrupy));
    q.param(QStringLiteral("IDDZIECKA")).setInt(qMax(0, filter.idDziecka));
    q.execute();

    const Kolumny k(q);
    const int opiekun = q.fieldIndex(QStringLiteral("NAZWISKOOPIEKUNA"));
    const int idGrupy = q.fieldIndex(QStringLiteral("IDGRUPY"));
    const int nazwaGrupy = q.fieldIndex(QStringLiteral("NAZWAGRUPY"));
    QList<ChildListItem> rows;
    for (; !q.eof(); q.next()) {
        ChildListItem item;
        item.child = readChild(q, k);
        item.nazwiskoOpiekuna = q.field(opiekun).asString();
        item.idGrupy = q.field(idGrupy).asInt();
        item.nazwaGrupy = q.field(nazwaGrupy).asString();
        rows.append(item);
    }

    // The teachers belong to the group, not the child: one LIST per group, read once. A LIST in
    // the children's statement makes a temporary blob for every child, which on a thousand
    // children costs five times the rest of the list.
    if (std::any_of(rows.cbegin(), rows.cend(), [](const ChildListItem &i) { return i.idGrupy > 0; })) {
        // Skipped when no listed child is in a group, as there would be no one to look the
        // teachers up for.
        fdb::Query w(
            m_tr,
            QStringLiteral("SELECT WG.IDGRUPY, CAST(LIST(W.NAZWISKO, ', ') AS VARCHAR(2000))\n"
                           "FROM WYCHOWAWCYGRUPY WG JOIN WYCHOWAWCY W ON W.IDWYCHOWAWCY = WG.IDWYCHOWAWCY\n"
                           "WHERE (:IDGRUPY = 0 OR WG.IDGRUPY = :IDGRUPY)\n"
                           "GROUP BY WG.IDGRUPY"));
        // A single row, as when one child is read again, asks for its own group only: one child in
        // group 4 passes 4. Several rows pass 0 and read the teachers of all groups. A lone row
        // has a group here, since the condition above has just found one.
        w.param(QStringLiteral("IDGRUPY")).setInt(rows.size() == 1 ? rows.first().idGrupy : 0);
        QHash<int, QString> wychowawcy;
        for (w.execute(); !w.eof(); w.next())
            wychowawcy.insert(w.field(0).asInt(), w.field(1).asString());
        // A child in no group, or in a group without teachers, has no entry in the hash and gets
        // an empty text.
        for (ChildListItem &item : rows)
            item.nazwiskaWychowawcow = wychowawcy.value(item.idGrupy);
    }

    // The table's WIN1250 order puts "Ł" and "Ż" after "Z"; the list reads in Polish order.
    QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable, so names the collator takes as equal, such as two that differ only in
    // case, keep the order the statement gave them.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const ChildListItem &a, const ChildListItem &b) {
        return collator.compare(a.child.nazwiskoImie, b.child.nazwiskoImie) < 0;
    });
    return rows;
}

// Finds the child by key alone, whatever its marks, so an archived or permanently deleted child
// loads too. Gives nothing when the key has no row.
std::optional<ChildRecord> ChildRepository::load(int idDziecka) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT ") + KolumnyDziecka
                     + QStringLiteral(", D.UWAGI FROM DZIECI D WHERE D.IDDZIECKA = :IDDZIECKA"));
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    q.execute();
    if (q.eof())
        return std::nullopt;
    ChildRecord c = readChild(q, Kolumny(q));
    c.uwagi = q.field(QStringLiteral("UWAGI")).asString();
    return c;
}

// Checks the names, writes the row, then copies the key and the three name fields back into
// `child`. The copying comes after the last check, so a refused save leaves `child` as it was. The
// other texts are trimmed on their way to the database only.
int ChildRepository::save(ChildRecord &child)
{
    const QString nazwisko = child.nazwisko.trimmed();
    const QString imie = child.imie.trimmed();
    // One of the two names is enough: a blank surname with the first name "Anna" passes, while two
    // texts of spaces are refused.
    if (nazwisko.isEmpty() && imie.isEmpty())
        throw RecordRefusedError(QStringLiteral("Podaj nazwisko i imię dziecka"));

    // NAZWISKOIMIE is the database's; it is read back, never written.
    const QString kolumny = QStringLiteral(
        "NAZWISKO = :NAZWISKO, IMIE = :IMIE, IDOPIEKUNA = :IDOPIEKUNA, PLEC = :PLEC, PESEL = :PESEL, "
        "DATAURODZENIA = :DATAURODZENIA, MIEJSCEURODZENIA = :MIEJSCEURODZENIA, ULICA = :ULICA, "
        "KODPOCZTOWY = :KODPOCZTOWY, POCZTA = :POCZTA, IDTYPUMIEJSCOWOSCI = :IDTYPUMIEJSCOWOSCI, "
        "IDWOJEWODZTWA = :IDWOJEWODZTWA, IDPOWIATU = :IDPOWIATU, IDGMINY = :IDGMINY, NOTATKA = :NOTATKA, "
        "UWAGI = :UWAGI");
    fdb::Query q(m_tr);
    // The key decides between the two statements. Both use the same parameter names, so the
    // binding below serves either; only the UPDATE has IDDZIECKA to bind as well.
    if (child.idDziecka > 0) {
        q.setSql(QStringLiteral("UPDATE DZIECI SET ") + kolumny
                 + QStringLiteral(" WHERE IDDZIECKA = :IDDZIECKA RETURNING IDDZIECKA, NAZWISKOIMIE"));
        q.param(QStringLiteral("IDDZIECKA")).setInt(child.idDziecka);
    } else {
        // A new child starts with both marks at 0, that is, active. The UPDATE leaves the marks
        // out, so saving an archived child does not bring it back.
        q.setSql(QStringLiteral(
            "INSERT INTO DZIECI (NAZWISKO, IMIE, IDOPIEKUNA, PLEC, PESEL, DATAURODZENIA, MIEJSCEURODZENIA, "
            "ULICA, "
            "KODPOCZTOWY, POCZTA, IDTYPUMIEJSCOWOSCI, IDWOJEWODZTWA, IDPOWIATU, IDGMINY, NOTATKA, UWAGI, "
            "USUNIETY, "
            "USUNIETYBEZPOWROTNIE) VALUES (:NAZWISKO, :IMIE, :IDOPIEKUNA, :PLEC, :PESEL, :DATAURODZENIA, "
            ":MIEJSCEURODZENIA, :ULICA, :KODPOCZTOWY, :POCZTA, :IDTYPUMIEJSCOWOSCI, :IDWOJEWODZTWA, "
            ":IDPOWIATU, "
            ":IDGMINY, :NOTATKA, :UWAGI, 0, 0) RETURNING IDDZIECKA, NAZWISKOIMIE"));
    }
    q.param(QStringLiteral("NAZWISKO")).setString(nazwisko);
    q.param(QStringLiteral("IMIE")).setString(imie);
    setKey(q, QStringLiteral("IDOPIEKUNA"), child.idOpiekuna);
    q.param(QStringLiteral("PLEC")).setInt(child.plec == 1 ? 1 : 0);
    q.param(QStringLiteral("PESEL")).setString(child.pesel.trimmed());
    q.param(QStringLiteral("DATAURODZENIA")).setDate(child.dataUrodzenia);
    q.param(QStringLiteral("MIEJSCEURODZENIA")).setString(child.miejsceUrodzenia.trimmed());
    q.param(QStringLiteral("ULICA")).setString(child.ulica.trimmed());
    q.param(QStringLiteral("KODPOCZTOWY")).setString(child.kodPocztowy.trimmed());
    q.param(QStringLiteral("POCZTA")).setString(child.poczta.trimmed());
    setKey(q, QStringLiteral("IDTYPUMIEJSCOWOSCI"), child.idTypuMiejscowosci);
    setKey(q, QStringLiteral("IDWOJEWODZTWA"), child.idWojewodztwa);
    setKey(q, QStringLiteral("IDPOWIATU"), child.idPowiatu);
    setKey(q, QStringLiteral("IDGMINY"), child.idGminy);
    q.param(QStringLiteral("NOTATKA")).setString(child.notatka.trimmed());
    // The remarks are stored exactly as given, with their leading and trailing spaces and lines,
    // unlike the texts above.
    q.param(QStringLiteral("UWAGI")).setString(child.uwagi);
    q.execute();
    // An update of a row that is gone returns nulls.
    if (q.eof() || q.field(QStringLiteral("IDDZIECKA")).isNull())
        throw RecordRefusedError(QStringLiteral("Dziecka nie ma już w kartotece."));
    child.idDziecka = q.field(QStringLiteral("IDDZIECKA")).asInt();
    child.nazwiskoImie = q.field(QStringLiteral("NAZWISKOIMIE")).asString();
    child.nazwisko = nazwisko;
    child.imie = imie;
    return child.idDziecka;
}

// Runs one of the UPDATE statements below, each of which must name its only parameter :IDDZIECKA.
// The number of changed rows is not looked at, so a key without a row passes silently.
void ChildRepository::setMark(const QString &sql, int idDziecka)
{
    fdb::Query q(m_tr, sql);
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    q.execute();
}

void ChildRepository::archive(int idDziecka)
{
    setMark(QStringLiteral("UPDATE DZIECI SET USUNIETY = 1 WHERE IDDZIECKA = :IDDZIECKA"), idDziecka);
}

// The condition on the permanent mark stands in the statement itself, so for a permanently deleted
// child the call changes nothing and reports nothing. A null mark counts as 0.
void ChildRepository::restore(int idDziecka)
{
    setMark(QStringLiteral("UPDATE DZIECI SET USUNIETY = 0 WHERE IDDZIECKA = :IDDZIECKA "
                           "AND COALESCE(USUNIETYBEZPOWROTNIE, 0) = 0"),
            idDziecka);
}

// Sets both marks: USUNIETY = 1 takes the child out of the active list, and the permanent one
// keeps it out of the archive list and stops restore().
void ChildRepository::removePermanently(int idDziecka)
{
    setMark(QStringLiteral(
                "UPDATE DZIECI SET USUNIETY = 1, USUNIETYBEZPOWROTNIE = 1 WHERE IDDZIECKA = :IDDZIECKA"),
            idDziecka);
}
