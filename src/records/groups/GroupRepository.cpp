/*
 * Reads and writes the groups (GRUPY), their teacher links (WYCHOWAWCYGRUPY) and the operators'
 * rights to them, all in the transaction m_tr. list() and load() share one SELECT, built from
 * Kolumny, a condition and Grupowanie, and one row reader, readGroup. A new group needs a fixed
 * order of calls: reserveKey() gives the key, addTeacher() links a teacher to it, and only then
 * does save() accept the group, because missing() looks for that link. Archiving renames and marks
 * the row and does not delete it.
 */
#include "GroupRepository.h"

#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"

namespace {

// GRUPY.NAZWAGRUPY
constexpr int DlugoscNazwy = 100;

// The LEFT JOINs keep a group that has no room or no teacher yet. The text ends with a space and
// Grupowanie starts with one, so a WHERE clause fits between them as it stands.
const QString Kolumny = QStringLiteral(
    "SELECT G.IDGRUPY, G.NAZWAGRUPY, G.IDSALI, G.USUNIETA, S.NAZWASALI, G.GODZINAROZPOCZECIA, "
    "G.GODZINAZAKONCZENIA, LIST(W.NAZWISKO) AS NAZWISKAWYCHOWAWCOW FROM GRUPY G "
    "LEFT JOIN WYCHOWAWCYGRUPY WG ON WG.IDGRUPY = G.IDGRUPY "
    "LEFT JOIN WYCHOWAWCY W ON WG.IDWYCHOWAWCY=W.IDWYCHOWAWCY "
    "LEFT JOIN SALE S ON G.IDSALI=S.IDSALI ");
// Repeats each selected column except the LIST, as the aggregate requires; a column added to
// Kolumny has to be added here too.
const QString Grupowanie = QStringLiteral(
    " GROUP BY G.IDGRUPY, G.NAZWAGRUPY, G.IDSALI, G.USUNIETA, S.NAZWASALI, G.GODZINAROZPOCZECIA, "
    "G.GODZINAZAKONCZENIA");

GroupRecord readGroup(const fdb::Query &q)
{
    GroupRecord g;
    g.idGrupy = q.field(QStringLiteral("IDGRUPY")).asInt();
    g.nazwaGrupy = q.field(QStringLiteral("NAZWAGRUPY")).asString();
    g.idSali = q.field(QStringLiteral("IDSALI")).asInt();
    g.usunieta = q.field(QStringLiteral("USUNIETA")).asInt() != 0;
    g.nazwaSali = q.field(QStringLiteral("NAZWASALI")).asString();
    g.godzinaRozpoczecia = q.field(QStringLiteral("GODZINAROZPOCZECIA")).asTime();
    g.godzinaZakonczenia = q.field(QStringLiteral("GODZINAZAKONCZENIA")).asTime();
    g.nazwiskaWychowawcow = q.field(QStringLiteral("NAZWISKAWYCHOWAWCOW")).asString();
    return g;
}

// An invalid time is stored as NULL, so an hour that was not given stays empty in the table.
void setTime(fdb::Param p, const QTime &t)
{
    if (t.isValid())
        p.setTime(t);
    else
        p.setNull();
}

} // namespace

// Built from Kolumny and Grupowanie when the program starts, so it has to stay below them in the
// same source file: constants there are initialised from top to bottom.
const QString GroupRepository::ListSql = Kolumny + QStringLiteral("WHERE G.USUNIETA=0") + Grupowanie;
const QString GroupRepository::ArchivedSuffix = QStringLiteral(" (usunięta)");

// Adds the mark only when the name does not end with it yet: an archived "Misie" is shown as
// "Misie (usunięta)", and a name archive() has already marked stays as it is.
QString GroupRepository::shownName(const QString &nazwaGrupy, bool usunieta)
{
    return usunieta && !nazwaGrupy.endsWith(ArchivedSuffix) ? nazwaGrupy + ArchivedSuffix : nazwaGrupy;
}

QList<GroupRecord> GroupRepository::list() const
{
    fdb::Query q(m_tr, ListSql);
    QList<GroupRecord> groups;
    for (q.execute(); !q.eof(); q.next())
        groups.append(readGroup(q));
    return groups;
}

// Unlike list(), finds archived groups too, which archive() relies on to recognise them.
std::optional<GroupRecord> GroupRepository::load(int idGrupy) const
{
    fdb::Query q(m_tr, Kolumny + QStringLiteral("WHERE G.IDGRUPY = :IDGRUPY") + Grupowanie);
    q.param(QStringLiteral("IDGRUPY")).setInt(idGrupy);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return readGroup(q);
}

// Takes the next key before the group has a row, so that teacher links can refer to it.
// RDB$DATABASE holds exactly one row, so one value comes back. A generator does not follow the
// transaction: after a rollback the number is simply skipped.
int GroupRepository::reserveKey()
{
    fdb::Query q(m_tr, QStringLiteral("SELECT NEXT VALUE FOR GEN_GRUPY_ID FROM RDB$DATABASE"));
    q.execute();
    return q.field(0).asInt();
}

// Collects every complaint instead of stopping at the first, each followed by an empty line, so
// the user sees them together. An empty result means the group may be saved.
QString GroupRepository::missing(const GroupRecord &group) const
{
    QString texts;
    if (group.nazwaGrupy.trimmed().isEmpty())
        texts += QStringLiteral("Nazwa grupy przedszkolnej nie może być pusta\r\n\r\n");
    bool teacher = false;
    // Without a key there can be no links, so a group with key 0 is reported as having no teacher.
    // Links added earlier in the same transaction are seen here.
    if (group.idGrupy > 0) {
        fdb::Query q(m_tr, QStringLiteral("SELECT FIRST 1 1 FROM WYCHOWAWCYGRUPY WHERE IDGRUPY = :IDGRUPY"));
        q.param(QStringLiteral("IDGRUPY")).setInt(group.idGrupy);
        q.execute();
        teacher = !q.eof();
    }
    if (!teacher)
        texts += QStringLiteral("Nie wybrano wychowawcy grupy\r\n\r\n");
    return texts;
}

// Refuses an incomplete group before anything is written, then tries an UPDATE and falls back to
// an INSERT. The trimmed name is put back into `group` at the end, after the statement has
// succeeded.
int GroupRepository::save(GroupRecord &group)
{
    const QString braki = missing(group);
    if (!braki.isEmpty())
        throw RecordRefusedError(braki);
    const QString nazwa = group.nazwaGrupy.trimmed();
    // Binds the parameters the UPDATE and the INSERT share; IDGRUPY is left to each branch. A room
    // key of 0 or less is stored as NULL.
    auto bind = [&](fdb::Query &q) {
        q.param(QStringLiteral("NAZWAGRUPY")).setString(nazwa);
        if (group.idSali > 0)
            q.param(QStringLiteral("IDSALI")).setInt(group.idSali);
        else
            q.param(QStringLiteral("IDSALI")).setNull();
        setTime(q.param(QStringLiteral("GODZINAROZPOCZECIA")), group.godzinaRozpoczecia);
        setTime(q.param(QStringLiteral("GODZINAZAKONCZENIA")), group.godzinaZakonczenia);
        q.param(QStringLiteral("USUNIETA")).setInt(group.usunieta ? 1 : 0);
    };
    bool stored = false;
    if (group.idGrupy > 0) {
        fdb::Query q(m_tr,
                     QStringLiteral("UPDATE GRUPY SET NAZWAGRUPY = :NAZWAGRUPY, IDSALI = :IDSALI, "
                                    "GODZINAROZPOCZECIA = :GODZINAROZPOCZECIA, "
                                    "GODZINAZAKONCZENIA = :GODZINAZAKONCZENIA, USUNIETA = :USUNIETA "
                                    "WHERE IDGRUPY = :IDGRUPY"));
        bind(q);
        q.param(QStringLiteral("IDGRUPY")).setInt(group.idGrupy);
        q.execute();
        // A positive key does not prove that the row exists, as it may only be reserved. An UPDATE
        // that touched no row leads to the INSERT below, with the same key.
        stored = q.rowsAffected() > 0;
    }
    if (!stored) {
        // A new group; one with a reserved key keeps it, its links already refer to it.
        fdb::Query q(
            m_tr,
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI, GODZINAROZPOCZECIA, "
                           "GODZINAZAKONCZENIA, USUNIETA) VALUES (:IDGRUPY, :NAZWAGRUPY, :IDSALI, "
                           ":GODZINAROZPOCZECIA, :GODZINAZAKONCZENIA, :USUNIETA) RETURNING IDGRUPY"));
        bind(q);
        if (group.idGrupy > 0)
            q.param(QStringLiteral("IDGRUPY")).setInt(group.idGrupy);
        else
            q.param(QStringLiteral("IDGRUPY")).setNull();
        q.execute();
        group.idGrupy = q.field(QStringLiteral("IDGRUPY")).asInt();
    }
    group.nazwaGrupy = nazwa;
    return group.idGrupy;
}

// Loads the group first because the new name is made from the old one. A group that is missing or
// already archived is left alone, so a repeated call does not add a second mark.
void GroupRepository::archive(int idGrupy)
{
    const auto group = load(idGrupy);
    if (!group || group->usunieta)
        return;
    // The mark must fit the column: a name as long as the column gives up its last letters.
    const QString nazwa = group->nazwaGrupy.left(DlugoscNazwy - int(ArchivedSuffix.size())) + ArchivedSuffix;
    fdb::Query q(
        m_tr,
        QStringLiteral("UPDATE GRUPY SET NAZWAGRUPY = :NAZWAGRUPY, USUNIETA = 1 WHERE IDGRUPY = :IDGRUPY"));
    q.param(QStringLiteral("NAZWAGRUPY")).setString(nazwa);
    q.param(QStringLiteral("IDGRUPY")).setInt(idGrupy);
    q.execute();
}

// Gives the links rather than just the teachers: each carries its own key, which removeTeacher()
// needs. Teachers with the same surname come in the order of their link keys.
QList<GroupTeacherLink> GroupRepository::teachers(int idGrupy) const
{
    fdb::Query q(
        m_tr,
        QStringLiteral("SELECT WG.IDWYCHOWAWCYGRUPY, WG.IDWYCHOWAWCY, WG.IDGRUPY, W.NAZWISKO, W.MAIL, "
                       "W.TELEFON FROM WYCHOWAWCYGRUPY WG LEFT JOIN WYCHOWAWCY W ON "
                       "WG.IDWYCHOWAWCY = W.IDWYCHOWAWCY WHERE WG.IDGRUPY = :IDGRUPY "
                       "ORDER BY W.NAZWISKO, WG.IDWYCHOWAWCYGRUPY"));
    q.param(QStringLiteral("IDGRUPY")).setInt(idGrupy);
    QList<GroupTeacherLink> links;
    for (q.execute(); !q.eof(); q.next()) {
        GroupTeacherLink l;
        l.idWychowawcyGrupy = q.field(QStringLiteral("IDWYCHOWAWCYGRUPY")).asInt();
        l.idWychowawcy = q.field(QStringLiteral("IDWYCHOWAWCY")).asInt();
        l.idGrupy = q.field(QStringLiteral("IDGRUPY")).asInt();
        l.nazwisko = q.field(QStringLiteral("NAZWISKO")).asString();
        l.mail = q.field(QStringLiteral("MAIL")).asString();
        l.telefon = q.field(QStringLiteral("TELEFON")).asString();
        links.append(l);
    }
    return links;
}

// Looks for the link first, so a teacher is not added to the group twice; false means the link was
// already there and nothing was written.
bool GroupRepository::addTeacher(int idGrupy, int idWychowawcy)
{
    fdb::Query jest(m_tr,
                    QStringLiteral("SELECT FIRST 1 1 FROM WYCHOWAWCYGRUPY "
                                   "WHERE IDGRUPY = :IDGRUPY AND IDWYCHOWAWCY = :IDWYCHOWAWCY"));
    jest.param(QStringLiteral("IDGRUPY")).setInt(idGrupy);
    jest.param(QStringLiteral("IDWYCHOWAWCY")).setInt(idWychowawcy);
    jest.execute();
    if (!jest.eof())
        return false;
    fdb::Query q(m_tr,
                 QStringLiteral(
                     "INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCY, IDGRUPY) VALUES (:IDWYCHOWAWCY, :IDGRUPY)"));
    q.param(QStringLiteral("IDWYCHOWAWCY")).setInt(idWychowawcy);
    q.param(QStringLiteral("IDGRUPY")).setInt(idGrupy);
    q.execute();
    return true;
}

// Expects the key of the link, not of the teacher, so the teacher's other groups are untouched.
void GroupRepository::removeTeacher(int idWychowawcyGrupy)
{
    fdb::Query q(m_tr,
                 QStringLiteral("DELETE FROM WYCHOWAWCYGRUPY WHERE IDWYCHOWAWCYGRUPY = :IDWYCHOWAWCYGRUPY"));
    q.param(QStringLiteral("IDWYCHOWAWCYGRUPY")).setInt(idWychowawcyGrupy);
    q.execute();
}

// Lists every operator not marked as deleted, with or without a right to the group. The group
// condition belongs to the join: in WHERE it would drop the operators without a right, who could
// then not be ticked.
QList<GroupOperatorChoice> GroupRepository::operators(int idGrupy) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT U.NAZWISKO, U.IDUZYTKOWNIKA, GP.IDGRUPYPRAWA FROM UZYTKOWNICY U "
                                "LEFT JOIN GRUPYPRAWA GP ON U.IDUZYTKOWNIKA = GP.IDUZYTKOWNIKA AND "
                                "GP.IDGRUPY = :IDGRUPY WHERE U.USUNIETY = 0 ORDER BY U.NAZWISKO"));
    q.param(QStringLiteral("IDGRUPY")).setInt(idGrupy);
    QList<GroupOperatorChoice> choices;
    for (q.execute(); !q.eof(); q.next()) {
        GroupOperatorChoice c;
        c.nazwisko = q.field(QStringLiteral("NAZWISKO")).asString();
        c.right = TGroupOperatorRight(q.field(QStringLiteral("IDUZYTKOWNIKA")).asInt(), idGrupy,
                                      q.field(QStringLiteral("IDGRUPYPRAWA")).asInt());
        // The tick starts out equal to the stored right; saveOperators() later writes only where
        // the two differ.
        c.checked = c.right.isAssigned();
        choices.append(c);
    }
    return choices;
}

// Compares each tick with the right as it was read: assigned but unticked is removed, unassigned
// but ticked is set, and equal pairs cost no statement. Returns how many rights changed.
int GroupRepository::saveOperators(const QList<GroupOperatorChoice> &choices)
{
    int written = 0;
    for (const GroupOperatorChoice &c : choices) {
        // Works on a copy because the list is const. The caller's rows keep the right they were
        // read with, so operators() should be called again before the next save.
        TGroupOperatorRight right = c.right;
        if (right.isAssigned() && !c.checked) {
            right.RemoveRight(m_tr);
            ++written;
        } else if (!right.isAssigned() && c.checked) {
            right.SetRight(m_tr);
            ++written;
        }
    }
    return written;
}
