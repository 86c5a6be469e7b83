/*
 * Maintains the teachers' rows in WYCHOWAWCY and answers who or what still refers to a teacher.
 * Groups, activities and proximity cards are gathered into one list of texts, and removal goes
 * ahead only when that list is empty. A card stops counting once its owner columns are cleared, so
 * taking cards away is one of the steps that can make a teacher removable. The work runs in the
 * caller's transaction, and the final commit stays with the caller.
 */
#include "TeacherRepository.h"

#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"

namespace {

// Fields are fetched by name, so the SELECT * of the callers does not tie this to the order of the
// table's columns. A column renamed in the table has to be renamed here as well.
TeacherRecord readTeacher(const fdb::Query &q)
{
    TeacherRecord t;
    t.idWychowawcy = q.field(QStringLiteral("IDWYCHOWAWCY")).asInt();
    t.nazwisko = q.field(QStringLiteral("NAZWISKO")).asString();
    t.telefon = q.field(QStringLiteral("TELEFON")).asString();
    t.mail = q.field(QStringLiteral("MAIL")).asString();
    t.komentarz = q.field(QStringLiteral("KOMENTARZ")).asString();
    return t;
}

} // namespace

// Cuts the trimmed, upper-cased text into pieces of two: " 0a1b2c " becomes "0A1B2C" and then
// "0A-1B-2C". An odd length leaves a single character at the end ("abc" gives "AB-C"), and an
// empty number gives an empty text. The digits themselves are not checked.
QString TeacherCard::numerKartyTekst(const QString &numer)
{
    const QString cyfry = numer.trimmed().toUpper();
    QStringList pary;
    for (int i = 0; i < cyfry.size(); i += 2)
        pary << cyfry.mid(i, 2);
    return pary.join(QLatin1Char('-'));
}

QList<TeacherRecord> TeacherRepository::list() const
{
    fdb::Query q(m_tr, QStringLiteral("SELECT * FROM WYCHOWAWCY ORDER BY NAZWISKO"));
    QList<TeacherRecord> teachers;
    for (q.execute(); !q.eof(); q.next())
        teachers.append(readTeacher(q));
    return teachers;
}

std::optional<TeacherRecord> TeacherRepository::load(int idWychowawcy) const
{
    fdb::Query q(m_tr, QStringLiteral("SELECT * FROM WYCHOWAWCY WHERE IDWYCHOWAWCY = :IDWYCHOWAWCY"));
    q.param(QStringLiteral("IDWYCHOWAWCY")).setInt(idWychowawcy);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return readTeacher(q);
}

// The name, telephone and mail are trimmed in the caller's record before anything is written, so
// they stay trimmed there even if the statement throws; the comment is passed on as it was typed.
// The name is not checked for being empty here. A key above 0 means an update, otherwise a row is
// inserted.
int TeacherRepository::save(TeacherRecord &teacher)
{
    teacher.nazwisko = teacher.nazwisko.trimmed();
    teacher.telefon = teacher.telefon.trimmed();
    teacher.mail = teacher.mail.trimmed();
    // Binds the four parameters both statements share. The key is bound apart, because the INSERT
    // has no such parameter.
    auto bind = [&](fdb::Query &q) {
        q.param(QStringLiteral("NAZWISKO")).setString(teacher.nazwisko);
        q.param(QStringLiteral("TELEFON")).setString(teacher.telefon);
        q.param(QStringLiteral("MAIL")).setString(teacher.mail);
        q.param(QStringLiteral("KOMENTARZ")).setString(teacher.komentarz);
    };
    if (teacher.idWychowawcy > 0) {
        fdb::Query q(
            m_tr,
            QStringLiteral("UPDATE WYCHOWAWCY SET NAZWISKO = :NAZWISKO, TELEFON = :TELEFON, MAIL = :MAIL, "
                           "KOMENTARZ = :KOMENTARZ WHERE IDWYCHOWAWCY = :IDWYCHOWAWCY"));
        bind(q);
        q.param(QStringLiteral("IDWYCHOWAWCY")).setInt(teacher.idWychowawcy);
        q.execute();
    } else {
        fdb::Query q(m_tr,
                     QStringLiteral("INSERT INTO WYCHOWAWCY (NAZWISKO, TELEFON, MAIL, KOMENTARZ) VALUES "
                                    "(:NAZWISKO, :TELEFON, :MAIL, :KOMENTARZ) RETURNING IDWYCHOWAWCY"));
        bind(q);
        q.execute();
        // The new key goes back into the record, so saving the same record again updates this row
        // instead of inserting a second one.
        teacher.idWychowawcy = q.field(QStringLiteral("IDWYCHOWAWCY")).asInt();
    }
    return teacher.idWychowawcy;
}

// The order of the result is fixed: groups, then activities, then cards. remove() joins the texts
// in that order into its message, and an empty list is its permission to delete.
QStringList TeacherRepository::usedBy(int idWychowawcy) const
{
    QStringList users;
    // An archived group is shown nowhere, so its link cannot keep the teacher.
    fdb::Query grupy(m_tr,
                     QStringLiteral("SELECT G.NAZWAGRUPY FROM WYCHOWAWCYGRUPY WG JOIN GRUPY G ON "
                                    "G.IDGRUPY = WG.IDGRUPY WHERE WG.IDWYCHOWAWCY = :IDWYCHOWAWCY "
                                    "AND COALESCE(G.USUNIETA, 0) = 0 ORDER BY G.NAZWAGRUPY"));
    // COALESCE in the query counts a null USUNIETA as not archived, so such a group still keeps
    // the teacher.
    grupy.param(QStringLiteral("IDWYCHOWAWCY")).setInt(idWychowawcy);
    for (grupy.execute(); !grupy.eof(); grupy.next())
        users.append(QStringLiteral("grupa \"%1\"").arg(grupy.field(0).asString()));
    fdb::Query zajecia(m_tr,
                       QStringLiteral("SELECT NAZWAZAJEC FROM ZAJECIADODATKOWE "
                                      "WHERE IDPROWADZACEGO = :IDWYCHOWAWCY ORDER BY NAZWAZAJEC"));
    zajecia.param(QStringLiteral("IDWYCHOWAWCY")).setInt(idWychowawcy);
    for (zajecia.execute(); !zajecia.eof(); zajecia.next())
        users.append(QStringLiteral("zajęcia dodatkowe \"%1\"").arg(zajecia.field(0).asString()));
    // Goes through cards(), so a card marked as removed from the system does not keep the teacher,
    // while one still held does.
    for (const TeacherCard &card : cards(idWychowawcy))
        users.append(
            QStringLiteral("karta zbliżeniowa \"%1\"").arg(TeacherCard::numerKartyTekst(card.numerKarty)));
    return users;
}

// The check runs before the first write, so a refusal leaves the tables untouched. After it, two
// deletes have to succeed together: the links and then the teacher.
void TeacherRepository::remove(int idWychowawcy)
{
    const QStringList users = usedBy(idWychowawcy);
    if (!users.isEmpty()) {
        const auto teacher = load(idWychowawcy);
        throw RecordInUseError(
            QStringLiteral("Wychowawcy \"%1\" nie można usunąć, ponieważ są z nim powiązane: %2.")
                .arg(teacher ? teacher->nazwisko : QString(), users.join(QStringLiteral(", "))));
    }
    // A savepoint can only be set inside a running transaction, so one is started first if the
    // caller has not done so.
    m_tr.startIfNeeded();
    fdb::TransactionGuard razem(m_tr); // a savepoint: the caller commits
    // Only links to archived groups are left (usedBy() refused the others); they go with the teacher.
    fdb::Query linki(m_tr, QStringLiteral("DELETE FROM WYCHOWAWCYGRUPY WHERE IDWYCHOWAWCY = :IDWYCHOWAWCY"));
    // The links go before the teacher because their rows refer to the teacher by key.
    linki.param(QStringLiteral("IDWYCHOWAWCY")).setInt(idWychowawcy);
    linki.execute();
    fdb::Query q(m_tr, QStringLiteral("DELETE FROM WYCHOWAWCY WHERE IDWYCHOWAWCY = :IDWYCHOWAWCY"));
    q.param(QStringLiteral("IDWYCHOWAWCY")).setInt(idWychowawcy);
    q.execute();
    razem.commit();
}

// A card's owner is identified by key and kind together: key 5 with another kind is a different
// owner, so both are compared in the filter and in the join. The LEFT JOIN keeps a card in the
// list even when WLASCICIELKARTY has no matching owner row.
QList<TeacherCard> TeacherRepository::cards(int idWychowawcy) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT K.IDKARTYZBLIZENIOWEJ, K.IDKARTYWCZYTNIKACH, K.NUMERKARTY, "
                                "W.NAZWISKOWRAZZTYTULEM FROM KARTYZBLIZENIOWE K "
                                "LEFT JOIN WLASCICIELKARTY W ON K.IDWLASCICIELA = W.IDWLASCICIELA AND "
                                "K.RODZAJWLASCICIELA = W.RODZAJWLASCICIELA "
                                "WHERE K.USUNIETA = 0 AND K.IDWLASCICIELA = :IDWLASCICIELA AND "
                                "K.RODZAJWLASCICIELA = :RODZAJWLASCICIELA "
                                "ORDER BY K.IDKARTYWCZYTNIKACH, K.IDKARTYZBLIZENIOWEJ"));
    q.param(QStringLiteral("IDWLASCICIELA")).setInt(idWychowawcy);
    q.param(QStringLiteral("RODZAJWLASCICIELA")).setInt(RodzajWlascicielaWychowawca);
    QList<TeacherCard> result;
    for (q.execute(); !q.eof(); q.next()) {
        TeacherCard c;
        c.idKartyZblizeniowej = q.field(QStringLiteral("IDKARTYZBLIZENIOWEJ")).asInt();
        c.idKartyWCzytnikach = q.field(QStringLiteral("IDKARTYWCZYTNIKACH")).asInt();
        c.numerKarty = q.field(QStringLiteral("NUMERKARTY")).asString();
        c.nazwiskoWrazZTytulem = q.field(QStringLiteral("NAZWISKOWRAZZTYTULEM")).asString();
        result.append(c);
    }
    return result;
}

// Works by the card's key alone, whatever kind of owner it has. Both owner columns are cleared
// together because they are meaningful only as a pair; the card's row stays, but cards() and
// therefore usedBy() no longer find it.
void TeacherRepository::takeCardAway(int idKartyZblizeniowej)
{
    fdb::Query q(m_tr,
                 QStringLiteral("UPDATE KARTYZBLIZENIOWE SET IDWLASCICIELA = NULL, RODZAJWLASCICIELA = NULL "
                                "WHERE IDKARTYZBLIZENIOWEJ = :IDKARTYZBLIZENIOWEJ"));
    q.param(QStringLiteral("IDKARTYZBLIZENIOWEJ")).setInt(idKartyZblizeniowej);
    q.execute();
}
