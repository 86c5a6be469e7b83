/*
 * Reads and writes guardian accounts, their persons, children and bank numbers with SQL run in the
 * caller's transaction; nothing is committed here, so a group of calls takes effect together. An
 * account must exist before savePerson() can add persons to it, so createAccount() comes first.
 * savePerson() and removePerson() write the person and then settle which one is the main person,
 * with ensureMainPerson() choosing when the mark has to move. Rule refusals are thrown as
 * RecordRefusedError before the refusing method has written anything. Bank numbers are compared in
 * the normalized form that GuardianBankNumbers makes.
 */
#include "GuardianRepository.h"

#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/users/TUzytkownik.h"

namespace {

// Used both as the column name when reading and as the parameter name when binding, so the SQL
// texts must call the parameter :IDOPIEKUNA; the same holds for IdDetail.
const QString Id = QStringLiteral("IDOPIEKUNA");
const QString IdDetail = QStringLiteral("IDOPIEKUNADETAIL");

// The main person of an account is the first of those marked (by key), so an account whose data
// hold two marked persons is still one row with one name.
const QString ListSql = QStringLiteral(
    "SELECT * FROM (\n"
    "SELECT O.IDOPIEKUNA, O.USUNIETY, O.NOTATKA, OD.NAZWISKO, OD.IMIE, OD.NAZWISKOIMIE AS NAZWISKOOPIEKUNA,\n"
    "  OD1.NAZWISKA AS INNIOPIEKUNOWIE, OD2.NAZWISKA AS WSZYSCYOPIEKUNOWIE, OD2.UWAGI, OD.MAIL,\n"
    "  R.RACHUNKIBANKOWE,\n"
    "  (SELECT COALESCE(SUM(F.KWOTA), 0) FROM FINANSE F WHERE F.IDOPIEKUNA = O.IDOPIEKUNA\n"
    "     AND F.DATAKSIEGOWANIA BETWEEN :ODDATY AND :DODATY) AS SALDO,\n"
    "  Z.POZOSTALEZALICZKI, S1.SALDO AS SALDOOGOLNE, S2.SALDO AS SALDOOGOLNEBEZPRZENIESIENIA,\n"
    "  D.LICZBA, D.NAZWISKA AS DZIECI\n"
    "FROM OPIEKUNOWIE O\n"
    "LEFT JOIN OPIEKUNOWIEDETAIL OD ON OD.IDOPIEKUNADETAIL = (SELECT FIRST 1 X.IDOPIEKUNADETAIL\n"
    "  FROM OPIEKUNOWIEDETAIL X WHERE X.IDOPIEKUNA = O.IDOPIEKUNA AND X.OPIEKUNDOMYSLNY = 1\n"
    "  ORDER BY X.IDOPIEKUNADETAIL)\n"
    "LEFT JOIN V_NAZWISKAOPIEKUNOWDODATKOWYCH OD1 ON OD1.IDOPIEKUNA = O.IDOPIEKUNA\n"
    "LEFT JOIN V_NAZWISKAOPIEKUNOW OD2 ON OD2.IDOPIEKUNA = O.IDOPIEKUNA\n"
    "LEFT JOIN V_DZIECIOPIEKUNA D ON D.IDOPIEKUNA = O.IDOPIEKUNA\n"
    "LEFT JOIN V_ZALICZKI Z ON Z.IDOPIEKUNA = O.IDOPIEKUNA\n"
    "LEFT JOIN V_RACHUNKIBANKOWEOPIEKUNA R ON R.IDOPIEKUNA = O.IDOPIEKUNA\n"
    "LEFT JOIN P_SALDOOPIEKUNA(O.IDOPIEKUNA, :ODDATYSALDA, :DODATYSALDA) S1 ON 1 = 1\n"
    "LEFT JOIN P_SALDOOPIEKUNABEZPRZENIESIEN(O.IDOPIEKUNA, :ODDATYSALDA, :DODATYSALDA) S2 ON 1 = 1\n"
    "WHERE COALESCE(O.USUNIETY, 0) = :USUNIETY\n"
    "  AND (:USUNIETY = 0 OR COALESCE(O.USUNIETYBEZPOWROTNIE, 0) = 0)\n"
    "  AND (:JEDEN = 0 OR O.IDOPIEKUNA = :JEDEN)\n"
    ") L\n");

// The sign filter is put together from these fixed texts only; no value reaches the SQL as text.
QString balanceCondition(GuardianBalanceKind kind, GuardianBalanceSign sign)
{
    // The condition names columns of L, the outer select that ListSql wraps around its query,
    // because SQL does not let a WHERE use a column computed in the same select, such as SALDO.
    QString column;
    switch (kind) {
    case GuardianBalanceKind::BiezacyMiesiac:
        column = QStringLiteral("L.SALDO");
        break;
    case GuardianBalanceKind::Ogolne:
        column = QStringLiteral("L.SALDOOGOLNE");
        break;
    case GuardianBalanceKind::OgolneBezPrzeniesien:
        column = QStringLiteral("L.SALDOOGOLNEBEZPRZENIESIENIA");
        break;
    }
    // Ogolne with Ujemne gives "WHERE L.SALDOOGOLNE < 0". Zerowe leaves the switch and gets the "
    // = 0" at the end. In SQL a NULL balance meets none of these conditions, not even the one for
    // zero.
    switch (sign) {
    case GuardianBalanceSign::Ujemne:
        return QStringLiteral("WHERE ") + column + QStringLiteral(" < 0\n");
    case GuardianBalanceSign::Dodatnie:
        return QStringLiteral("WHERE ") + column + QStringLiteral(" > 0\n");
    case GuardianBalanceSign::Niezerowe:
        return QStringLiteral("WHERE ") + column + QStringLiteral(" <> 0\n");
    case GuardianBalanceSign::Zerowe:
        break;
    }
    return QStringLiteral("WHERE ") + column + QStringLiteral(" = 0\n");
}

// The query must stand on a row. Fields are found by name, so an alias changed in ListSql has to
// be changed here too.
GuardianListItem readListItem(const fdb::Query &q)
{
    GuardianListItem r;
    r.idOpiekuna = q.field(Id).asInt();
    r.usuniety = q.field(QStringLiteral("USUNIETY")).asInt() != 0;
    r.notatka = q.field(QStringLiteral("NOTATKA")).asString();
    r.nazwisko = q.field(QStringLiteral("NAZWISKO")).asString();
    r.imie = q.field(QStringLiteral("IMIE")).asString();
    r.nazwiskoOpiekuna = q.field(QStringLiteral("NAZWISKOOPIEKUNA")).asString();
    r.inniOpiekunowie = q.field(QStringLiteral("INNIOPIEKUNOWIE")).asString();
    r.wszyscyOpiekunowie = q.field(QStringLiteral("WSZYSCYOPIEKUNOWIE")).asString();
    r.uwagi = q.field(QStringLiteral("UWAGI")).asString();
    r.mail = q.field(QStringLiteral("MAIL")).asString();
    r.rachunkiBankowe = q.field(QStringLiteral("RACHUNKIBANKOWE")).asString();
    r.saldo = q.field(QStringLiteral("SALDO")).asMoney();
    r.pozostaleZaliczki = q.field(QStringLiteral("POZOSTALEZALICZKI")).asMoney();
    r.saldoOgolne = q.field(QStringLiteral("SALDOOGOLNE")).asMoney();
    r.saldoOgolneBezPrzeniesien = q.field(QStringLiteral("SALDOOGOLNEBEZPRZENIESIENIA")).asMoney();
    r.liczbaDzieci = q.field(QStringLiteral("LICZBA")).asInt();
    r.dzieci = q.field(QStringLiteral("DZIECI")).asString();
    return r;
}

// Shared by persons() and person(), so that readPerson() finds every column it asks for in both.
// NAZWISKOIMIE is only read: savePerson() does not write it.
const QString PersonColumns = QStringLiteral(
    "IDOPIEKUNADETAIL, IDOPIEKUNA, NAZWISKO, IMIE, NAZWISKOIMIE, TELEFON, MAIL, OPIEKUNDOMYSLNY, "
    "OPIEKUNPRAWNY, ULICA, KODPOCZTOWY, POCZTA, TYPDOWODU, SERIADOWODU, NUMERDOWODU, ZWROTGRZECZNOSCIOWY, "
    "UWAGI");

GuardianPersonRecord readPerson(const fdb::Query &q)
{
    GuardianPersonRecord p;
    p.idOpiekunaDetail = q.field(IdDetail).asInt();
    p.idOpiekuna = q.field(Id).asInt();
    p.nazwisko = q.field(QStringLiteral("NAZWISKO")).asString();
    p.imie = q.field(QStringLiteral("IMIE")).asString();
    p.nazwiskoImie = q.field(QStringLiteral("NAZWISKOIMIE")).asString();
    p.telefon = q.field(QStringLiteral("TELEFON")).asString();
    p.mail = q.field(QStringLiteral("MAIL")).asString();
    // Only 1 counts as marked, the same test the SQL here uses when it looks for the main person.
    p.opiekunDomyslny = q.field(QStringLiteral("OPIEKUNDOMYSLNY")).asInt() == 1;
    p.opiekunPrawny = q.field(QStringLiteral("OPIEKUNPRAWNY")).asInt() == 1;
    p.ulica = q.field(QStringLiteral("ULICA")).asString();
    p.kodPocztowy = q.field(QStringLiteral("KODPOCZTOWY")).asString();
    p.poczta = q.field(QStringLiteral("POCZTA")).asString();
    p.typDowodu = q.field(QStringLiteral("TYPDOWODU")).asInt();
    p.seriaDowodu = q.field(QStringLiteral("SERIADOWODU")).asString();
    p.numerDowodu = q.field(QStringLiteral("NUMERDOWODU")).asString();
    p.zwrotGrzecznosciowy = q.field(QStringLiteral("ZWROTGRZECZNOSCIOWY")).asString();
    p.uwagi = q.field(QStringLiteral("UWAGI")).asString();
    return p;
}

// Trims before cutting, so leading spaces do not use up the limit, and stores NULL instead of an
// empty text. With a limit of 40, "  Nowak " is stored as "Nowak" and "   " as NULL.
void setText(fdb::Query &q, const QString &name, const QString &value, int maxLength)
{
    const QString t = value.trimmed().left(maxLength);
    if (t.isEmpty())
        q.param(name).setNull();
    else
        q.param(name).setString(t);
}

// An invalid date becomes NULL. In ListSql a BETWEEN with a NULL bound matches no FINANSE row, so
// SALDO then comes out as 0 through its COALESCE.
void setDateOrNull(fdb::Query &q, const QString &name, const QDate &d)
{
    if (d.isValid())
        q.param(name).setDate(d);
    else
        q.param(name).setNull();
}

// For statements with a single integer parameter; `name` is given without the colon. The number of
// rows touched is not looked at, so a key that does not exist changes nothing and raises no error.
void runWithKey(fdb::Transaction &tr, const QString &sql, const QString &name, int key)
{
    fdb::Query q(tr, sql);
    q.param(name).setInt(key);
    q.execute();
}

} // namespace

// The text is put together as ListSql, then the optional balance condition, then the ordering;
// ListSql must therefore end right after the alias L, with no WHERE of its own at the outer level.
QList<GuardianListItem> GuardianRepository::list(const GuardianListFilter &filter) const
{
    QString sql = ListSql;
    if (filter.saldo)
        sql += balanceCondition(filter.saldo->first, filter.saldo->second);
    // The key settles the order of accounts with equal names, so the list does not shuffle between
    // readings.
    sql += QStringLiteral("ORDER BY L.NAZWISKOOPIEKUNA, L.IDOPIEKUNA");
    fdb::Query q(m_tr, sql);
    setDateOrNull(q, QStringLiteral("ODDATY"), filter.odDaty);
    setDateOrNull(q, QStringLiteral("DODATY"), filter.doDaty);
    setDateOrNull(q, QStringLiteral("ODDATYSALDA"), filter.odDatySalda);
    setDateOrNull(q, QStringLiteral("DODATYSALDA"), filter.doDatySalda);
    // 0 lists the accounts in use; 1 lists the archive, without the accounts marked by
    // removePermanently().
    q.param(QStringLiteral("USUNIETY")).setInt(filter.archiwum ? 1 : 0);
    // 0 switches this condition off. With 37 only account 37 can come back, and still only if it
    // is on the side chosen by `archiwum`: an archived account is not found among those in use.
    q.param(QStringLiteral("JEDEN")).setInt(filter.idOpiekuna);
    QList<GuardianListItem> rows;
    for (q.execute(); !q.eof(); q.next())
        rows.append(readListItem(q));
    return rows;
}

// The new account has no person yet; the first one saved with savePerson() becomes its main
// person. The key comes back through RETURNING, so no second query is needed.
int GuardianRepository::createAccount(const QString &notatka)
{
    fdb::Query q(m_tr,
                 QStringLiteral("INSERT INTO OPIEKUNOWIE (NOTATKA, USUNIETY, USUNIETYBEZPOWROTNIE) "
                                "VALUES (:NOTATKA, 0, 0) RETURNING IDOPIEKUNA"));
    setText(q, QStringLiteral("NOTATKA"), notatka, 80);
    q.execute();
    return q.field(Id).asInt();
}

// Archived accounts count as existing as well, since USUNIETY is not tested.
bool GuardianRepository::exists(int idOpiekuna) const
{
    fdb::Query q(m_tr, QStringLiteral("SELECT 1 FROM OPIEKUNOWIE WHERE IDOPIEKUNA = :IDOPIEKUNA"));
    q.param(Id).setInt(idOpiekuna);
    q.execute();
    return !q.eof();
}

// An unknown account gives an empty text, just as an empty note would; use exists() to tell them
// apart.
QString GuardianRepository::notatka(int idOpiekuna) const
{
    fdb::Query q(m_tr, QStringLiteral("SELECT NOTATKA FROM OPIEKUNOWIE WHERE IDOPIEKUNA = :IDOPIEKUNA"));
    q.param(Id).setInt(idOpiekuna);
    q.execute();
    return q.eof() ? QString() : q.field(0).asString();
}

// Writes only when the note really differs, so saving an unchanged note does not touch the
// account's row.
void GuardianRepository::setNotatka(int idOpiekuna, const QString &notatka)
{
    // Brought to the form in which it is stored before comparing: " abc " against a stored "abc"
    // causes no UPDATE. The limit must stay the same as in createAccount() and in the setText()
    // below.
    const QString nowa = notatka.trimmed().left(80);
    if (nowa == this->notatka(idOpiekuna))
        return;
    fdb::Query q(m_tr,
                 QStringLiteral("UPDATE OPIEKUNOWIE SET NOTATKA = :NOTATKA WHERE IDOPIEKUNA = :IDOPIEKUNA"));
    setText(q, QStringLiteral("NOTATKA"), nowa, 80);
    q.param(Id).setInt(idOpiekuna);
    q.execute();
}

// Detaches all the account's children and then sets the flag. Which children they were is not kept
// anywhere here, so this step cannot be undone by restore().
void GuardianRepository::archive(int idOpiekuna)
{
    runWithKey(m_tr, QStringLiteral("UPDATE DZIECI SET IDOPIEKUNA = NULL WHERE IDOPIEKUNA = :IDOPIEKUNA"), Id,
               idOpiekuna);
    runWithKey(m_tr, QStringLiteral("UPDATE OPIEKUNOWIE SET USUNIETY = 1 WHERE IDOPIEKUNA = :IDOPIEKUNA"), Id,
               idOpiekuna);
}

// Clears the flag only. Children detached by archive() have to be linked again with assignChild().
void GuardianRepository::restore(int idOpiekuna)
{
    runWithKey(m_tr, QStringLiteral("UPDATE OPIEKUNOWIE SET USUNIETY = 0 WHERE IDOPIEKUNA = :IDOPIEKUNA"), Id,
               idOpiekuna);
}

// Deletes no row; it sets a second flag that list() tests only when it shows the archive. An
// account that has not been archived first would stay visible among those in use.
void GuardianRepository::removePermanently(int idOpiekuna)
{
    runWithKey(
        m_tr,
        QStringLiteral("UPDATE OPIEKUNOWIE SET USUNIETYBEZPOWROTNIE = 1 WHERE IDOPIEKUNA = :IDOPIEKUNA"), Id,
        idOpiekuna);
}

// The main person comes first, then the others by name, with the key deciding between equal names.
// COALESCE puts a NULL mark together with the unmarked ones.
QList<GuardianPersonRecord> GuardianRepository::persons(int idOpiekuna) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT ") + PersonColumns
                     + QStringLiteral(" FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNA = :IDOPIEKUNA "
                                      "ORDER BY COALESCE(OPIEKUNDOMYSLNY, 0) DESC, NAZWISKOIMIE, "
                                      "IDOPIEKUNADETAIL"));
    q.param(Id).setInt(idOpiekuna);
    QList<GuardianPersonRecord> rows;
    for (q.execute(); !q.eof(); q.next())
        rows.append(readPerson(q));
    return rows;
}

std::optional<GuardianPersonRecord> GuardianRepository::person(int idOpiekunaDetail) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT ") + PersonColumns
                     + QStringLiteral(" FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNADETAIL = :IDOPIEKUNADETAIL"));
    q.param(IdDetail).setInt(idOpiekunaDetail);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return readPerson(q);
}

// For callers that cannot go on without the person: a missing one is an exception here, while
// person() returns nullopt.
int GuardianRepository::accountOfPerson(int idOpiekunaDetail) const
{
    const auto p = person(idOpiekunaDetail);
    if (!p)
        throw RecordRefusedError(QStringLiteral("Tej osoby nie ma już w kartotece opiekunów."));
    return p->idOpiekuna;
}

// Works in four steps: reads the state of the account, refuses what the rules forbid, writes the
// person, then puts the main mark right. `person` is changed on the way: it receives the new key,
// perhaps the main mark, and at the end the record as stored.
int GuardianRepository::savePerson(GuardianPersonRecord &person)
{
    // Refused only when both are blank; a surname or a first name alone is enough.
    if (QString(person.nazwisko + person.imie).trimmed().isEmpty())
        throw RecordRefusedError(QStringLiteral("Podaj nazwisko i imię opiekuna."));
    // The account and its other persons as they stand, in one statement (the demo facility saves
    // thousands of persons).
    fdb::Query stan(
        m_tr,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM OPIEKUNOWIE WHERE IDOPIEKUNA = :IDOPIEKUNA), "
                       "(SELECT COUNT(*) FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNA = :IDOPIEKUNA "
                       "AND IDOPIEKUNADETAIL <> :IDOPIEKUNADETAIL), "
                       "(SELECT COUNT(*) FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNA = :IDOPIEKUNA "
                       "AND IDOPIEKUNADETAIL <> :IDOPIEKUNADETAIL AND OPIEKUNDOMYSLNY = 1), "
                       "(SELECT OPIEKUNDOMYSLNY FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNADETAIL = "
                       ":IDOPIEKUNADETAIL), "
                       "(SELECT NAZWISKOIMIE FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNADETAIL = "
                       ":IDOPIEKUNADETAIL) FROM RDB$DATABASE"));
    stan.param(Id).setInt(person.idOpiekuna);
    // A new person has no positive key, so the "<>" conditions exclude nobody and count all
    // persons of the account, while the subqueries for the old mark and the old name find no row.
    stan.param(IdDetail).setInt(person.idOpiekunaDetail);
    // RDB$DATABASE holds exactly one row, so this SELECT always gives one row and needs no eof()
    // test.
    stan.execute();
    const bool konto = stan.field(0).asInt() > 0;
    const int inne = stan.field(1).asInt();
    const int inniGlowni = stan.field(2).asInt();
    // Unmarking the main person hands the mark to another; with no other person it stays.
    const bool bylGlowny = stan.field(3).asInt() == 1;
    const QString bylaNazwa = stan.field(4).asString();
    stan.close();
    // Without this check a person could be written to an account that has disappeared since the
    // window was opened.
    if (person.idOpiekuna <= 0 || !konto)
        throw RecordRefusedError(QStringLiteral("Tego opiekuna nie ma już w kartotece opiekunów."));
    // With no other person there is nobody to take over the mark. Unticking the only main person
    // is refused, whereas a sole person who was not marked before is marked without asking.
    if (inne == 0) {
        if (bylGlowny && !person.opiekunDomyslny)
            throw RecordRefusedError(
                QStringLiteral("Opiekun \"%1\" jest jedyną osobą tego konta, więc musi pozostać opiekunem "
                               "głównym. Dodaj najpierw innego opiekuna i jego zaznacz jako głównego.")
                    .arg(bylaNazwa));
        person.opiekunDomyslny = true; // the first person is the main one
    }

    // A key of 0 or less means INSERT. Both statements use the same parameter names, so the
    // binding below serves either; only the UPDATE has :IDOPIEKUNADETAIL in addition.
    const bool nowa = person.idOpiekunaDetail <= 0;
    fdb::Query q(
        m_tr,
        nowa ? QStringLiteral(
            "INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, TELEFON, MAIL, "
            "OPIEKUNDOMYSLNY, OPIEKUNPRAWNY, ULICA, KODPOCZTOWY, POCZTA, TYPDOWODU, SERIADOWODU, "
            "NUMERDOWODU, ZWROTGRZECZNOSCIOWY, UWAGI) VALUES (:IDOPIEKUNA, :NAZWISKO, :IMIE, "
            ":TELEFON, :MAIL, :OPIEKUNDOMYSLNY, :OPIEKUNPRAWNY, :ULICA, :KODPOCZTOWY, :POCZTA, "
            ":TYPDOWODU, :SERIADOWODU, :NUMERDOWODU, :ZWROTGRZECZNOSCIOWY, :UWAGI) "
            "RETURNING IDOPIEKUNADETAIL")
             : QStringLiteral(
                 "UPDATE OPIEKUNOWIEDETAIL SET IDOPIEKUNA = :IDOPIEKUNA, NAZWISKO = :NAZWISKO, "
                 "IMIE = :IMIE, TELEFON = :TELEFON, MAIL = :MAIL, OPIEKUNDOMYSLNY = :OPIEKUNDOMYSLNY, "
                 "OPIEKUNPRAWNY = :OPIEKUNPRAWNY, ULICA = :ULICA, KODPOCZTOWY = :KODPOCZTOWY, "
                 "POCZTA = :POCZTA, TYPDOWODU = :TYPDOWODU, SERIADOWODU = :SERIADOWODU, "
                 "NUMERDOWODU = :NUMERDOWODU, ZWROTGRZECZNOSCIOWY = :ZWROTGRZECZNOSCIOWY, "
                 "UWAGI = :UWAGI WHERE IDOPIEKUNADETAIL = :IDOPIEKUNADETAIL"));
    q.param(Id).setInt(person.idOpiekuna);
    setText(q, QStringLiteral("NAZWISKO"), person.nazwisko, 40);
    setText(q, QStringLiteral("IMIE"), person.imie, 30);
    setText(q, QStringLiteral("TELEFON"), person.telefon, 40);
    setText(q, QStringLiteral("MAIL"), person.mail, 40);
    q.param(QStringLiteral("OPIEKUNDOMYSLNY")).setBool(person.opiekunDomyslny);
    q.param(QStringLiteral("OPIEKUNPRAWNY")).setBool(person.opiekunPrawny);
    setText(q, QStringLiteral("ULICA"), person.ulica, 100);
    setText(q, QStringLiteral("KODPOCZTOWY"), person.kodPocztowy, 20);
    setText(q, QStringLiteral("POCZTA"), person.poczta, 100);
    // 0 or less means that no document type was chosen, and is stored as NULL rather than as a
    // key.
    if (person.typDowodu > 0)
        q.param(QStringLiteral("TYPDOWODU")).setInt(person.typDowodu);
    else
        q.param(QStringLiteral("TYPDOWODU")).setNull();
    // Series and number are stored in capitals, so "abc" typed in the window comes back as "ABC"
    // after the re-reading at the end.
    setText(q, QStringLiteral("SERIADOWODU"), person.seriaDowodu.toUpper(), 20);
    setText(q, QStringLiteral("NUMERDOWODU"), person.numerDowodu.toUpper(), 30);
    setText(q, QStringLiteral("ZWROTGRZECZNOSCIOWY"), person.zwrotGrzecznosciowy, 100);
    // Unlike the other texts, the remarks are neither trimmed nor cut; spaces and line breaks stay
    // as typed, and only an empty text becomes NULL.
    if (person.uwagi.isEmpty())
        q.param(QStringLiteral("UWAGI")).setNull();
    else
        q.param(QStringLiteral("UWAGI")).setString(person.uwagi);
    if (!nowa)
        q.param(IdDetail).setInt(person.idOpiekunaDetail);
    q.execute();
    // The key must be taken over before the marks are cleared: that UPDATE spares the person by
    // key, and with the key still 0 it would also unmark the record just inserted.
    if (nowa)
        person.idOpiekunaDetail = q.field(IdDetail).asInt();

    if (person.opiekunDomyslny) {
        // The count was taken before the write but still holds, because the write touched only
        // this person's row. When nobody else was marked, the extra UPDATE is spared.
        if (inniGlowni > 0) {
            fdb::Query clear(m_tr,
                             QStringLiteral("UPDATE OPIEKUNOWIEDETAIL SET OPIEKUNDOMYSLNY = 0 WHERE "
                                            "IDOPIEKUNA = :IDOPIEKUNA AND IDOPIEKUNADETAIL <> "
                                            ":IDOPIEKUNADETAIL AND OPIEKUNDOMYSLNY = 1"));
            clear.param(Id).setInt(person.idOpiekuna);
            clear.param(IdDetail).setInt(person.idOpiekunaDetail);
            clear.execute();
        }
    } else if (bylGlowny || inniGlowni != 1) {
        // Reached when the person was just unmarked, or when the others do not hold exactly one
        // mark. With persons A and B, unticking A leaves no mark; A is passed as the exception, so
        // B gets it. A person who was not the main one before is not excluded and may be chosen.
        ensureMainPerson(person.idOpiekuna, bylGlowny ? person.idOpiekunaDetail : 0);
    }
    // The stored record can differ from what was passed in: texts are trimmed, cut or capitalised,
    // NAZWISKOIMIE comes from the database, and ensureMainPerson() may have set the mark. `this->`
    // is needed because the parameter hides the method of the same name.
    if (const auto poZapisie = this->person(person.idOpiekunaDetail))
        person = *poZapisie;
    return person.idOpiekunaDetail;
}

// Brings the account to exactly one main person. It counts the marks as they are stored, so it has
// to be called after the change that may have upset them. `except` is the key of a person to pass
// over, 0 for nobody.
void GuardianRepository::ensureMainPerson(int idOpiekuna, int except)
{
    const QList<GuardianPersonRecord> osoby = persons(idOpiekuna);
    int glowni = 0;
    for (const GuardianPersonRecord &p : osoby)
        glowni += p.opiekunDomyslny ? 1 : 0;
    // One mark is left as it is, even if another person would be preferred by the choice below. An
    // account without persons has nobody to mark.
    if (glowni == 1 || osoby.isEmpty())
        return;
    // None (or, in data written elsewhere, several): a legal guardian first, then the oldest record,
    // never the person just unmarked when there is another.
    const GuardianPersonRecord *wybrana = nullptr;
    for (const GuardianPersonRecord &p : osoby) {
        // The exception is dropped when this is the only person. So at least one person is always
        // considered, and `wybrana` is set by the time it is dereferenced after the loop.
        if (p.idOpiekunaDetail == except && osoby.size() > 1)
            continue;
        // True when `a` should replace the choice so far. From 5 (not a legal guardian), 8 and 9
        // (both legal guardians) the choice is 8: being a legal guardian comes first, then the
        // lower key.
        auto lepsza = [](const GuardianPersonRecord &a, const GuardianPersonRecord *b) {
            if (!b)
                return true;
            if (a.opiekunPrawny != b->opiekunPrawny)
                return a.opiekunPrawny;
            return a.idOpiekunaDetail < b->idOpiekunaDetail;
        };
        // The pointer leads into `osoby`, which is const and lives to the end of the method, so it
        // stays valid for the UPDATE.
        if (lepsza(p, wybrana))
            wybrana = &p;
    }
    // One statement sets the chosen person to 1 and everybody else in the account to 0, which
    // settles both cases, no mark and several marks.
    fdb::Query q(m_tr,
                 QStringLiteral("UPDATE OPIEKUNOWIEDETAIL SET OPIEKUNDOMYSLNY = IIF(IDOPIEKUNADETAIL = "
                                ":IDOPIEKUNADETAIL, 1, 0) WHERE IDOPIEKUNA = :IDOPIEKUNA"));
    q.param(IdDetail).setInt(wybrana->idOpiekunaDetail);
    q.param(Id).setInt(idOpiekuna);
    q.execute();
}

// Deletes the person and passes the main mark on if it was theirs. A person who is already gone is
// no error; the call then does nothing.
void GuardianRepository::removePerson(int idOpiekunaDetail)
{
    const auto p = person(idOpiekunaDetail);
    if (!p)
        return;
    if (p->opiekunDomyslny && persons(p->idOpiekuna).size() == 1)
        throw RecordRefusedError(
            QStringLiteral(
                "Nie można usunąć opiekuna \"%1\": jest jedynym opiekunem tego konta, a konto musi "
                "mieć opiekuna głównego. Dodaj najpierw innego opiekuna albo przenieś konto do "
                "archiwum.")
                .arg(p->nazwiskoImie));
    // The record was read beforehand, because its account key is still needed once the row is
    // gone.
    runWithKey(m_tr,
               QStringLiteral("DELETE FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNADETAIL = :IDOPIEKUNADETAIL"),
               IdDetail, idOpiekunaDetail);
    // Has to follow the DELETE; before it, the removed person's mark would still be counted and
    // nobody would be chosen. No exception is needed, since the row no longer exists.
    ensureMainPerson(p->idOpiekuna, 0);
}

// Lists the account's children who are not deleted, each with the group attended on `day` and that
// group's teachers.
QList<GuardianChildItem> GuardianRepository::children(int idOpiekuna, const QDate &day) const
{
    // The day is tested in the join and not in WHERE, so a child without a group on that day still
    // appears, with no group or teachers. Both ends of the period count. LIST folds the teachers
    // into one text, so several teachers do not repeat the child; two groups on the same day do
    // give two rows.
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT D.IDDZIECKA, D.NAZWISKOIMIE, G.NAZWAGRUPY, LIST(W.NAZWISKO, ', ') AS "
                                "NAZWISKAWYCHOWAWCOW\n"
                                "FROM DZIECI D\n"
                                "LEFT JOIN DZIECIGRUPY DG ON DG.IDDZIECKA = D.IDDZIECKA\n"
                                "  AND DG.UCZESTNICZYOD <= :DZIEN AND DG.UCZESTNICZYDO >= :DZIEN\n"
                                "LEFT JOIN GRUPY G ON G.IDGRUPY = DG.IDGRUPY\n"
                                "LEFT JOIN WYCHOWAWCYGRUPY WG ON WG.IDGRUPY = G.IDGRUPY\n"
                                "LEFT JOIN WYCHOWAWCY W ON W.IDWYCHOWAWCY = WG.IDWYCHOWAWCY\n"
                                "WHERE COALESCE(D.USUNIETY, 0) = 0 AND D.IDOPIEKUNA = :IDOPIEKUNA\n"
                                "GROUP BY D.IDDZIECKA, D.NAZWISKOIMIE, G.NAZWAGRUPY\n"
                                "ORDER BY D.NAZWISKOIMIE, D.IDDZIECKA"));
    q.param(QStringLiteral("DZIEN")).setDate(day);
    q.param(Id).setInt(idOpiekuna);
    QList<GuardianChildItem> rows;
    for (q.execute(); !q.eof(); q.next()) {
        GuardianChildItem c;
        c.idDziecka = q.field(QStringLiteral("IDDZIECKA")).asInt();
        c.nazwiskoImie = q.field(QStringLiteral("NAZWISKOIMIE")).asString();
        c.nazwaGrupy = q.field(QStringLiteral("NAZWAGRUPY")).asString();
        c.nazwiskaWychowawcow = q.field(QStringLiteral("NAZWISKAWYCHOWAWCOW")).asString();
        rows.append(c);
    }
    return rows;
}

// A child has a single IDOPIEKUNA, so this replaces any earlier link: a child of another account
// moves to this one.
void GuardianRepository::assignChild(int idOpiekuna, int idDziecka)
{
    fdb::Query q(m_tr,
                 QStringLiteral("UPDATE DZIECI SET IDOPIEKUNA = :IDOPIEKUNA WHERE IDDZIECKA = :IDDZIECKA"));
    q.param(Id).setInt(idOpiekuna);
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    q.execute();
}

// The operator's right is checked before anything is written, and the refusal carries the standard
// text for that right.
void GuardianRepository::detachChild(int idDziecka, const TUzytkownik &op)
{
    if (!op.HaveRight(TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja))
        throw RecordRefusedError(
            TUzytkownik::noRightMessage(TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja));
    runWithKey(m_tr, QStringLiteral("UPDATE DZIECI SET IDOPIEKUNA = NULL WHERE IDDZIECKA = :IDDZIECKA"),
               QStringLiteral("IDDZIECKA"), idDziecka);
}

// RAWIBAN is only read in this code; the INSERT and UPDATE below supply NRRACHUNKU alone.
QList<GuardianBankAccount> GuardianRepository::bankAccounts(int idOpiekuna) const
{
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT IDRACHUNKU, IDOPIEKUNA, NRRACHUNKU, RAWIBAN FROM RACHUNKI "
                                "WHERE IDOPIEKUNA = :IDOPIEKUNA ORDER BY IDRACHUNKU"));
    q.param(Id).setInt(idOpiekuna);
    QList<GuardianBankAccount> rows;
    // The values are matched to the fields of GuardianBankAccount by position, so their order must
    // follow its declaration.
    for (q.execute(); !q.eof(); q.next())
        rows.append({q.field(QStringLiteral("IDRACHUNKU")).asInt(), q.field(Id).asInt(),
                     q.field(QStringLiteral("NRRACHUNKU")).asString(),
                     q.field(QStringLiteral("RAWIBAN")).asString()});
    return rows;
}

// Returns false, with nothing written, when the number is empty after normalizing (such as "PL -")
// or is already recorded for any account, this one included.
bool GuardianRepository::addBankAccount(int idOpiekuna, const QString &nrRachunku)
{
    // Cut to the limit first, so that the number checked is the same as the number stored.
    const QString nr = nrRachunku.trimmed().left(GuardianBankNumbers::MaxLength);
    if (GuardianBankNumbers::normalized(nr).isEmpty() || !GuardianBankNumbers::isFree(m_tr, nr))
        return false;
    fdb::Query q(
        m_tr,
        QStringLiteral("INSERT INTO RACHUNKI (IDOPIEKUNA, NRRACHUNKU) VALUES (:IDOPIEKUNA, :NRRACHUNKU)"));
    q.param(Id).setInt(idOpiekuna);
    q.param(QStringLiteral("NRRACHUNKU")).setString(nr);
    q.execute();
    return true;
}

// A missing record is thrown as a refusal, while an empty or taken number only gives false, so the
// caller can tell the two apart. The record may be moved to another account at the same time.
bool GuardianRepository::updateBankAccount(int idRachunku, int idOpiekuna, const QString &nrRachunku)
{
    const QString nr = nrRachunku.trimmed().left(GuardianBankNumbers::MaxLength);
    fdb::Query stary(
        m_tr, QStringLiteral("SELECT NRRACHUNKU, RAWIBAN FROM RACHUNKI WHERE IDRACHUNKU = :IDRACHUNKU"));
    stary.param(QStringLiteral("IDRACHUNKU")).setInt(idRachunku);
    stary.execute();
    if (stary.eof())
        throw RecordRefusedError(QStringLiteral("Tego rachunku nie ma już w kartotece opiekunów."));
    const QString staryRaw = stary.field(1).asString();
    stary.close();
    const QString raw = GuardianBankNumbers::normalized(nr);
    // isFree() would count the record's own row, so it is asked only when the number really
    // changes. Going from "PL12 3456" to "12-3456" leaves "123456" in both cases and is accepted
    // as a mere change of spelling.
    if (raw.isEmpty() || (raw != staryRaw && !GuardianBankNumbers::isFree(m_tr, nr)))
        return false;
    fdb::Query q(m_tr,
                 QStringLiteral("UPDATE RACHUNKI SET IDOPIEKUNA = :IDOPIEKUNA, NRRACHUNKU = :NRRACHUNKU "
                                "WHERE IDRACHUNKU = :IDRACHUNKU"));
    q.param(Id).setInt(idOpiekuna);
    q.param(QStringLiteral("NRRACHUNKU")).setString(nr);
    q.param(QStringLiteral("IDRACHUNKU")).setInt(idRachunku);
    q.execute();
    return true;
}

void GuardianRepository::removeBankAccount(int idRachunku)
{
    runWithKey(m_tr, QStringLiteral("DELETE FROM RACHUNKI WHERE IDRACHUNKU = :IDRACHUNKU"),
               QStringLiteral("IDRACHUNKU"), idRachunku);
}

namespace GuardianBankNumbers {

// Gives the form used for comparing numbers: "pl12 3456-78" becomes "12345678". The limit applies
// to the text as given, separators included.
QString normalized(const QString &number)
{
    QString s = number.left(MaxLength);
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char(' '));
    // Comes after the spaces are removed, so "P L" is caught too. It removes the letters wherever
    // they stand, not just at the front.
    s.remove(QStringLiteral("PL"), Qt::CaseInsensitive);
    return s;
}

// Normalizes the number itself, so callers pass it as typed. It looks at all accounts, archived
// ones included, and COUNT always gives a row to read.
bool isFree(fdb::Transaction &tr, const QString &number)
{
    fdb::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM RACHUNKI WHERE RAWIBAN = :RAWIBAN"));
    q.param(QStringLiteral("RAWIBAN")).setString(normalized(number));
    q.execute();
    return q.field(0).asInt() == 0;
}

} // namespace GuardianBankNumbers
