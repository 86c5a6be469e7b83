/*
 * Reads and writes rows of DZIECIGRUPY through the caller's transaction, starting it if needed.
 * Full records are read with one shared column list and readRecord. save, transfer and discharge
 * first check the period with the rules of OkresUczestnictwa and then go through write, which
 * inserts or updates depending on the key. saveMatchingPeriod has a statement of its own, because
 * it finds its row by child and days instead of by key. A refused period is thrown as
 * RecordRefusedError before the first write.
 */
#include "ParticipationRepository.h"

#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"

namespace {

// Follows SELECT, or SELECT FIRST 1 in latest(), and already holds the FROM, so a caller adds just
// its WHERE; the space at the end keeps the two apart. The left join keeps a period whose group
// row is not found.
const QString Kolumny = QStringLiteral(
    "DG.IDDZIECIGRUPY, DG.IDDZIECKA, DG.IDGRUPY, DG.UCZESTNICZYOD, DG.UCZESTNICZYDO, DG.KTORYROK, "
    "DG.PRZYCZYNAWYPISANIA, DG.UWAGI, DG.KWALIFIKACJAGODZIN, DG.KWALIFIKACJASNIADANIE, DG.KWALIFIKACJAOBIAD, "
    "DG.KWALIFIKACJAPODWIECZOREK, DG.NUMERUMOWY, G.NAZWAGRUPY FROM DZIECIGRUPY DG LEFT JOIN GRUPY G ON "
    "DG.IDGRUPY=G.IDGRUPY ");

// Reads by column name, so the order in Kolumny may change, but a column removed there must be
// removed here too.
ParticipationRecord readRecord(const fdb::Query &q)
{
    ParticipationRecord r;
    r.idDzieciGrupy = q.field(QStringLiteral("IDDZIECIGRUPY")).asInt();
    r.idDziecka = q.field(QStringLiteral("IDDZIECKA")).asInt();
    r.idGrupy = q.field(QStringLiteral("IDGRUPY")).asInt();
    r.uczestniczyOd = q.field(QStringLiteral("UCZESTNICZYOD")).asDate();
    r.uczestniczyDo = q.field(QStringLiteral("UCZESTNICZYDO")).asDate();
    r.ktoryRok = q.field(QStringLiteral("KTORYROK")).asInt();
    r.przyczynaWypisania = q.field(QStringLiteral("PRZYCZYNAWYPISANIA")).asString();
    r.uwagi = q.field(QStringLiteral("UWAGI")).asString();
    r.kwalifikacjaGodzin = q.field(QStringLiteral("KWALIFIKACJAGODZIN")).asInt();
    r.kwalifikacjaSniadanie = q.field(QStringLiteral("KWALIFIKACJASNIADANIE")).asBool();
    r.kwalifikacjaObiad = q.field(QStringLiteral("KWALIFIKACJAOBIAD")).asBool();
    r.kwalifikacjaPodwieczorek = q.field(QStringLiteral("KWALIFIKACJAPODWIECZOREK")).asBool();
    r.numerUmowy = q.field(QStringLiteral("NUMERUMOWY")).asString();
    r.nazwaGrupy = q.field(QStringLiteral("NAZWAGRUPY")).asString();
    return r;
}

// An empty memo is stored as NULL, as a new row has it.
void setMemo(fdb::Query &q, const QString &name, const QString &text)
{
    if (text.isEmpty())
        q.param(name).setNull();
    else
        q.param(name).setString(text);
}

// Shared by the update, the insert and the matching write, so a new column has to be named in all
// three statements. The period's own key is left to the caller, and nazwaGrupy is not bound
// because it comes from GRUPY.
void bindColumns(fdb::Query &q, const ParticipationRecord &r)
{
    q.param(QStringLiteral("IDDZIECKA")).setInt(r.idDziecka);
    q.param(QStringLiteral("IDGRUPY")).setInt(r.idGrupy);
    q.param(QStringLiteral("UCZESTNICZYOD")).setDate(r.uczestniczyOd);
    q.param(QStringLiteral("UCZESTNICZYDO")).setDate(r.uczestniczyDo);
    q.param(QStringLiteral("KTORYROK")).setInt(r.ktoryRok);
    q.param(QStringLiteral("KWALIFIKACJAGODZIN")).setInt(r.kwalifikacjaGodzin);
    q.param(QStringLiteral("KWALIFIKACJASNIADANIE")).setBool(r.kwalifikacjaSniadanie);
    q.param(QStringLiteral("KWALIFIKACJAOBIAD")).setBool(r.kwalifikacjaObiad);
    q.param(QStringLiteral("KWALIFIKACJAPODWIECZOREK")).setBool(r.kwalifikacjaPodwieczorek);
    q.param(QStringLiteral("NUMERUMOWY")).setString(r.numerUmowy);
    setMemo(q, QStringLiteral("UWAGI"), r.uwagi);
    // The statement in saveMatchingPeriod has no such parameter, so the reason is bound just where
    // the SQL names it. A period overwritten there keeps the reason it had.
    if (q.hasParam(QStringLiteral("PRZYCZYNAWYPISANIA")))
        setMemo(q, QStringLiteral("PRZYCZYNAWYPISANIA"), r.przyczynaWypisania);
}

// A time that is not valid becomes 00:00, so the hours of a stored group can be used without a
// further check.
QTime czasGrupy(const fdb::Query &q, int pole)
{
    const QTime t = q.field(pole).asTime();
    return t.isValid() ? t : QTime(0, 0);
}

} // namespace

QList<ParticipationRecord> ParticipationRepository::list(int idDziecka, std::optional<QDate> naDzien) const
{
    m_tr.startIfNeeded();
    QString sql = QStringLiteral("SELECT ") + Kolumny + QStringLiteral("WHERE DG.IDDZIECKA=:IDDZIECKA ");
    // The first and the last day both count as covered. The day stands twice in the SQL but is one
    // named parameter, set once below.
    if (naDzien)
        sql += QStringLiteral("AND DG.UCZESTNICZYOD<=:NADZIEN AND DG.UCZESTNICZYDO>=:NADZIEN ");
    sql += QStringLiteral("ORDER BY DG.UCZESTNICZYOD");
    fdb::Query q(m_tr, sql);
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    if (naDzien)
        q.param(QStringLiteral("NADZIEN")).setDate(*naDzien);
    QList<ParticipationRecord> wynik;
    for (q.execute(); !q.eof(); q.next())
        wynik.append(readRecord(q));
    return wynik;
}

std::optional<ParticipationRecord> ParticipationRepository::load(int idDzieciGrupy) const
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr, QStringLiteral("SELECT ") + Kolumny + QStringLiteral("WHERE DG.IDDZIECIGRUPY=:ID"));
    q.param(QStringLiteral("ID")).setInt(idDzieciGrupy);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return readRecord(q);
}

std::optional<ParticipationRecord> ParticipationRepository::latest(int idDziecka) const
{
    m_tr.startIfNeeded();
    // Ordering by the end, not the start, puts the period ending last in the first row, even when
    // it has not begun yet.
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT FIRST 1 ") + Kolumny
                     + QStringLiteral("WHERE DG.IDDZIECKA=:IDDZIECKA ORDER BY DG.UCZESTNICZYDO DESC"));
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return readRecord(q);
}

int ParticipationRepository::count(int idDziecka) const
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr, QStringLiteral("SELECT COUNT(*) FROM DZIECIGRUPY WHERE IDDZIECKA=:IDDZIECKA"));
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    q.execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

// Answers for one day straight from the database. No group is -1 here, while grupaWDniu, which
// works on periods already read, returns 0 for it.
int ParticipationRepository::groupOnDay(int idDziecka, const QDate &dzien, int pominKlucz) const
{
    m_tr.startIfNeeded();
    QString sql = QStringLiteral(
        "SELECT IDGRUPY FROM DZIECIGRUPY WHERE IDDZIECKA=:IDDZIECKA AND UCZESTNICZYOD<=:DATAUCZESTNICTWA AND "
        "UCZESTNICZYDO>=:DATAUCZESTNICTWA ");
    // The clause and its parameter below depend on the same condition and have to stay in step.
    // Key 0 is no stored period, so it leaves nothing out.
    if (pominKlucz != 0)
        sql += QStringLiteral("AND IDDZIECIGRUPY<>:POMIN ");
    fdb::Query q(m_tr, sql);
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    q.param(QStringLiteral("DATAUCZESTNICTWA")).setDate(dzien);
    if (pominKlucz != 0)
        q.param(QStringLiteral("POMIN")).setInt(pominKlucz);
    q.execute();
    return q.eof() ? -1 : q.field(0).asInt();
}

GroupHours ParticipationRepository::groupHours(int idGrupy, IConfiguration *domyslne) const
{
    m_tr.startIfNeeded();
    fdb::Query q(
        m_tr,
        QStringLiteral("SELECT GODZINAROZPOCZECIA, GODZINAZAKONCZENIA FROM GRUPY WHERE IDGRUPY=:IDGRUPY"));
    q.param(QStringLiteral("IDGRUPY")).setInt(idGrupy);
    q.execute();
    // A group that is found settles the answer: its empty hours become 00:00 and the settings are
    // not asked, even when `domyslne` is given.
    if (!q.eof())
        return {czasGrupy(q, 0), czasGrupy(q, 1)};
    if (!domyslne)
        return {QTime(0, 0), QTime(0, 0)};
    using namespace SettingKeys;
    const FormatSettings f = domyslne->GetFormatSettings();
    // A setting that cannot be read as a time gives way to its default text, read with the same
    // format settings.
    const auto czas = [&](const QString &nazwa, const QString &domyslna) {
        const QTime t = f.stringToTime(domyslne->GetOpcja(nazwa, domyslna, Scope::Facility));
        return t.isValid() ? t : f.stringToTime(domyslna);
    };
    return {czas(GodzinyBezplatneOd, GodzinyBezplatneOdDomyslnie),
            czas(GodzinyBezplatneDo, GodzinyBezplatneDoDomyslnie)};
}

ParticipationRecord ParticipationRepository::admissionDefaults(int idDziecka, int idGrupy,
                                                               const TWybranyZakresDat &rokSzkolny) const
{
    ParticipationRecord r;
    r.idDziecka = idDziecka;
    r.idGrupy = idGrupy;
    r.uczestniczyOd = rokSzkolny.pierwszyDzien();
    r.uczestniczyDo = rokSzkolny.ostatniDzien();
    // A child with two stored periods gets 3, a child with none gets 1.
    r.ktoryRok = count(idDziecka) + 1;
    r.kwalifikacjaGodzin = 8;
    r.kwalifikacjaSniadanie = true;
    r.kwalifikacjaObiad = true;
    r.kwalifikacjaPodwieczorek = false;
    return r;
}

// Gives the overlap check the child's periods in all groups, with their keys, by which
// sprawdzOkresUczestnictwa tells a period from itself. The selected columns follow the field order
// of ParticipationPeriod, since each row is built from them by position.
QList<ParticipationPeriod> ParticipationRepository::periodsOf(int idDziecka) const
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT IDDZIECIGRUPY, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO FROM "
                                "DZIECIGRUPY WHERE IDDZIECKA=:IDDZIECKA"));
    q.param(QStringLiteral("IDDZIECKA")).setInt(idDziecka);
    QList<ParticipationPeriod> okresy;
    for (q.execute(); !q.eof(); q.next())
        okresy.append({q.field(0).asInt(), q.field(1).asInt(), q.field(2).asDate(), q.field(3).asDate()});
    return okresy;
}

// Turns a missing row into a refusal, so transfer and discharge never go on with an empty record;
// its key 0 would make write insert a new row.
ParticipationRecord ParticipationRepository::loadExisting(int idDzieciGrupy) const
{
    const auto r = load(idDzieciGrupy);
    if (!r)
        throw RecordRefusedError(
            QStringLiteral("Tego uczestnictwa w grupie już nie ma (usunięte przez innego "
                           "użytkownika?)."));
    return *r;
}

// Checks nothing and does not start the transaction; both are up to the caller. A key above 0
// updates that row, otherwise a row is inserted and its new key is put into `r`.
void ParticipationRepository::write(ParticipationRecord &r)
{
    if (r.idDzieciGrupy > 0) {
        fdb::Query q(
            m_tr,
            QStringLiteral(
                "UPDATE DZIECIGRUPY SET IDDZIECKA=:IDDZIECKA, IDGRUPY=:IDGRUPY, "
                "UCZESTNICZYOD=:UCZESTNICZYOD, UCZESTNICZYDO=:UCZESTNICZYDO, KTORYROK=:KTORYROK, "
                "PRZYCZYNAWYPISANIA=:PRZYCZYNAWYPISANIA, UWAGI=:UWAGI, "
                "KWALIFIKACJAGODZIN=:KWALIFIKACJAGODZIN, KWALIFIKACJASNIADANIE=:KWALIFIKACJASNIADANIE, "
                "KWALIFIKACJAOBIAD=:KWALIFIKACJAOBIAD, "
                "KWALIFIKACJAPODWIECZOREK=:KWALIFIKACJAPODWIECZOREK, NUMERUMOWY=:NUMERUMOWY "
                "WHERE IDDZIECIGRUPY=:IDDZIECIGRUPY"));
        bindColumns(q, r);
        q.param(QStringLiteral("IDDZIECIGRUPY")).setInt(r.idDzieciGrupy);
        q.execute();
        return;
    }
    fdb::Query q(
        m_tr,
        QStringLiteral(
            "INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, KTORYROK, "
            "PRZYCZYNAWYPISANIA, UWAGI, KWALIFIKACJAGODZIN, KWALIFIKACJASNIADANIE, KWALIFIKACJAOBIAD, "
            "KWALIFIKACJAPODWIECZOREK, NUMERUMOWY) VALUES (:IDDZIECKA, :IDGRUPY, :UCZESTNICZYOD, "
            ":UCZESTNICZYDO, :KTORYROK, :PRZYCZYNAWYPISANIA, :UWAGI, :KWALIFIKACJAGODZIN, "
            ":KWALIFIKACJASNIADANIE, :KWALIFIKACJAOBIAD, :KWALIFIKACJAPODWIECZOREK, :NUMERUMOWY) "
            "RETURNING IDDZIECIGRUPY"));
    bindColumns(q, r);
    q.execute();
    r.idDzieciGrupy = q.field(0).asInt();
}

int ParticipationRepository::save(ParticipationRecord &r)
{
    m_tr.startIfNeeded();
    // Without a child there is no other period to meet; the child is asked for last.
    const QList<ParticipationPeriod> inne = r.idDziecka > 0 ? periodsOf(r.idDziecka)
                                                            : QList<ParticipationPeriod>();
    // When `r` is already stored, its old version is among `inne` too. okres() carries the key, so
    // moving the days of period 12 is checked against the child's other periods but not against 12
    // itself.
    if (const auto blad = sprawdzOkresUczestnictwa(r.okres(), inne))
        throw RecordRefusedError(*blad);
    if (r.idDziecka <= 0)
        throw RecordRefusedError(QStringLiteral("Proszę wybrać dziecko."));
    write(r);
    return r.idDzieciGrupy;
}

int ParticipationRepository::saveMatchingPeriod(ParticipationRecord &r)
{
    m_tr.startIfNeeded();
    // The period with the same days is the one overwritten, so it is no conflict.
    const QList<ParticipationPeriod> inne = periodsOf(r.idDziecka);
    ParticipationPeriod okres = r.okres();
    // Drops the key `r` may carry, because just the period with the same days may be skipped. With
    // 1 September to 31 August stored, the same days pass and overwrite it, while 1 October to 31
    // August finds no match, keeps key 0 and is refused as an overlap.
    okres.id = 0;
    for (const ParticipationPeriod &o : inne)
        if (o.od == okres.od && o.do_ == okres.do_)
            okres.id = o.id;
    if (const auto blad = sprawdzOkresUczestnictwa(okres, inne))
        throw RecordRefusedError(*blad);
    // MATCHING names the child and both days, the same values the loop above compares, so the
    // period left out of the check is the one overwritten; change the two together. The group is
    // not among them, so a second run with another group changes the group of the stored period.
    fdb::Query q(
        m_tr,
        QStringLiteral("UPDATE OR INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, "
                       "KTORYROK, UWAGI, KWALIFIKACJAGODZIN, KWALIFIKACJASNIADANIE, KWALIFIKACJAOBIAD, "
                       "KWALIFIKACJAPODWIECZOREK, NUMERUMOWY) VALUES (:IDDZIECKA, :IDGRUPY, :UCZESTNICZYOD, "
                       ":UCZESTNICZYDO, :KTORYROK, :UWAGI, :KWALIFIKACJAGODZIN, :KWALIFIKACJASNIADANIE, "
                       ":KWALIFIKACJAOBIAD, :KWALIFIKACJAPODWIECZOREK, :NUMERUMOWY) MATCHING (IDDZIECKA, "
                       "UCZESTNICZYOD, UCZESTNICZYDO) RETURNING IDDZIECIGRUPY"));
    bindColumns(q, r);
    q.execute();
    r.idDzieciGrupy = q.field(0).asInt();
    return r.idDzieciGrupy;
}

// A key that is not there deletes nothing and raises no error.
void ParticipationRepository::remove(int idDzieciGrupy)
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr, QStringLiteral("DELETE FROM DZIECIGRUPY WHERE IDDZIECIGRUPY=:ID"));
    q.param(QStringLiteral("ID")).setInt(idDzieciGrupy);
    q.execute();
}

// Splits the stored period in two: the old row is shortened and a second row is added for the
// rest. The dates come from przeniesDoGrupy, which also refuses a wrong day or a missing group
// before anything is written.
int ParticipationRepository::transfer(int idDzieciGrupy, const QDate &dataZakonczenia, int idNowejGrupy,
                                      const QString &przyczyna)
{
    m_tr.startIfNeeded();
    ParticipationRecord stary = loadExisting(idDzieciGrupy);
    const CarryOverResult w = przeniesDoGrupy(stary.okres(), dataZakonczenia, idNowejGrupy);
    if (!w.przeniesienie)
        throw RecordRefusedError(w.blad);
    // The copy carries over what the transfer does not change: the year of stay, the remarks, the
    // declared hours and meals and the agreement number.
    ParticipationRecord nowy = stary;
    // The two writes belong together: the old period cut without the new one would leave the child
    // in no group from the next day on.
    fdb::TransactionGuard obaOkresy(m_tr);
    stary.uczestniczyDo = w.przeniesienie->zakonczony.do_;
    stary.przyczynaWypisania = przyczyna;
    write(stary);
    // Key 0 makes write insert; with the old key it would overwrite the period just shortened.
    nowy.idDzieciGrupy = 0;
    nowy.idGrupy = w.przeniesienie->nowy.idGrupy;
    nowy.uczestniczyOd = w.przeniesienie->nowy.od;
    nowy.uczestniczyDo = w.przeniesienie->nowy.do_;
    nowy.przyczynaWypisania.clear();
    write(nowy);
    obaOkresy.commit();
    return nowy.idDzieciGrupy;
}

// Shortens the stored period in place and adds none after it. The whole row is written back as it
// was read, with just the end and the reason changed. A period from 1 September to 31 August can
// be ended from 2 September to 30 August.
void ParticipationRepository::discharge(int idDzieciGrupy, const QDate &dataZakonczenia,
                                        const QString &przyczyna)
{
    m_tr.startIfNeeded();
    ParticipationRecord r = loadExisting(idDzieciGrupy);
    if (const auto blad = sprawdzDateZakonczenia(r.okres(), dataZakonczenia))
        throw RecordRefusedError(*blad);
    r.uczestniczyDo = dataZakonczenia;
    r.przyczynaWypisania = przyczyna;
    write(r);
}
