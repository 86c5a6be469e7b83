/*
 * Reads the choice lists used with a child's record: places, guardians, groups and children with
 * their group. The plain key and name lists go through `slownik`, while queries needing a
 * parameter of another type or columns of another shape are built in their own function. The
 * sorting is left to SQL, so callers get the rows in display order. The reads work in the caller's
 * transaction and don't commit it.
 */
#include "ChildLookups.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "records/groups/GroupRepository.h"

#include <QSet>

namespace {

// Rows of "SELECT key, name ..." with at most one parameter.
QList<LookupItem> slownik(fdb::Transaction &tr, const QString &sql, const QString &param = {}, int value = 0)
{
    // An empty `param` means the statement has no parameter, and `value` is then ignored.
    fdb::Query q(tr, sql);
    if (!param.isEmpty())
        q.param(param).setInt(value);
    return readLookupItems(q);
}

} // namespace

// Marks a deleted group with the archive suffix, but only once: a name that already ends with it
// is returned unchanged.
QString GroupLookupItem::nazwaNaLiscie() const
{
    if (!usunieta || nazwaGrupy.endsWith(GroupRepository::ArchivedSuffix))
        return nazwaGrupy;
    return nazwaGrupy + GroupRepository::ArchivedSuffix;
}

namespace ChildLookups {

QList<LookupItem> typyMiejscowosci(fdb::Transaction &tr)
{
    return slownik(tr,
                   QStringLiteral("SELECT IDTYPUMIEJSCOWOSCI, NAZWATYPUMIEJSCOWOSCI FROM TYPYMIEJSCOWOSCI "
                                  "ORDER BY NAZWATYPUMIEJSCOWOSCI"));
}

QList<LookupItem> wojewodztwa(fdb::Transaction &tr)
{
    return slownik(tr, QStringLiteral("SELECT IDPROVINCE, NAME FROM PROVINCE ORDER BY NAME"));
}

QList<LookupItem> powiaty(fdb::Transaction &tr, int idWojewodztwa)
{
    // Without a chosen province the list is empty and no query is run; `gminy` treats a missing
    // district the same way.
    if (idWojewodztwa <= 0)
        return {};
    return slownik(
        tr,
        QStringLiteral("SELECT IDDISTRICT, NAME FROM DISTRICT WHERE IDPROVINCE = :IDPROVINCE ORDER BY NAME"),
        QStringLiteral("IDPROVINCE"), idWojewodztwa);
}

QList<LookupItem> gminy(fdb::Transaction &tr, int idPowiatu)
{
    if (idPowiatu <= 0)
        return {};
    return slownik(
        tr,
        QStringLiteral("SELECT IDCOMMUNE, NAME FROM COMMUNE WHERE IDDISTRICT = :IDDISTRICT ORDER BY NAME"),
        QStringLiteral("IDDISTRICT"), idPowiatu);
}

// Deleted guardians are left out except `obecny`, so a record that still points to one can show
// it. Counting D.IDDZIECKA rather than rows gives 0 for a guardian without children, whose joined
// child columns are null.
QList<GuardianLookupItem> opiekunowie(fdb::Transaction &tr, int obecny)
{
    fdb::Query q(
        tr,
        QStringLiteral(
            "SELECT O.IDOPIEKUNA, OD.NAZWISKOIMIE AS NAZWISKOOPIEKUNA, COUNT(D.IDDZIECKA) AS ILEDZIECI\n"
            "FROM OPIEKUNOWIE O\n"
            "LEFT JOIN OPIEKUNOWIEDETAIL OD ON O.IDOPIEKUNA = OD.IDOPIEKUNA\n"
            "LEFT JOIN DZIECI D ON D.IDOPIEKUNA = O.IDOPIEKUNA\n"
            "WHERE OD.OPIEKUNDOMYSLNY = 1 AND (O.USUNIETY = 0 OR O.IDOPIEKUNA = :OBECNY)\n"
            "GROUP BY O.IDOPIEKUNA, OD.NAZWISKOIMIE, OD.NAZWISKO, OD.IMIE\n"
            "ORDER BY OD.NAZWISKO, OD.IMIE, O.IDOPIEKUNA"));
    q.param(QStringLiteral("OBECNY")).setInt(obecny);
    QList<GuardianLookupItem> items;
    QSet<int> listed;
    for (q.execute(); !q.eof(); q.next()) {
        // Two main persons of one account would list it twice; the first stands for it.
        const int id = q.field(0).asInt();
        // The order of the query decides who stands for the account: with main persons Adamska and
        // Nowak on one key, Adamska is kept.
        if (listed.contains(id))
            continue;
        listed.insert(id);
        items.append({id, q.field(1).asString(), q.field(2).asInt()});
    }
    return items;
}

// Groups in use come before deleted ones, and a null USUNIETA sorts as 0, among those in use.
QList<GroupLookupItem> grupy(fdb::Transaction &tr)
{
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDGRUPY, NAZWAGRUPY, USUNIETA FROM GRUPY "
                                "ORDER BY COALESCE(USUNIETA, 0), NAZWAGRUPY"));
    QList<GroupLookupItem> items;
    for (q.execute(); !q.eof(); q.next())
        items.append({q.field(0).asInt(), q.field(1).asString(), q.field(2).asInt() != 0});
    return items;
}

// The group is looked up in a subquery, so a child with no group on `dzien` is still listed. Both
// end days count as inside a period, and where several periods cover the day, the one that started
// last gives the group.
QList<LookupItem> dzieciZGrupa(fdb::Transaction &tr, const QDate &dzien)
{
    fdb::Query q(tr,
                 QStringLiteral("SELECT D.IDDZIECKA, D.NAZWISKOIMIE, (SELECT FIRST 1 G.NAZWAGRUPY FROM "
                                "DZIECIGRUPY DG JOIN GRUPY G ON G.IDGRUPY = DG.IDGRUPY WHERE DG.IDDZIECKA = "
                                "D.IDDZIECKA AND DG.UCZESTNICZYOD <= :DZIEN AND DG.UCZESTNICZYDO >= :DZIEN "
                                "ORDER BY DG.UCZESTNICZYOD DESC) FROM DZIECI D WHERE D.USUNIETY = 0 "
                                "ORDER BY D.NAZWISKOIMIE"));
    q.param(QStringLiteral("DZIEN")).setDate(dzien);
    return readLookupItems(q);
}

} // namespace ChildLookups
