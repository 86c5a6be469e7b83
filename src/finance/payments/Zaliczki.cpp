/*
 * Keeps guardians' advances (ZALICZKI) and the issues that use them up (ZALICZKIWYDANIA). An issue
 * either names the ledger entry it paid or, when zwroc() writes it, names none and stands for
 * money given back. WYDANO and POZOSTALO are only read here; no statement below assigns them.
 * Changes to an existing advance or its issues follow one path: find the guardian, lock its row,
 * read the data again, check, then write and commit the guard. The reading methods take no lock,
 * so a value they return must be read again before a change relies on it.
 */
#include "Zaliczki.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/users/ActivityLog.h"
#include "core/users/TUzytkownik.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ledger/GuardianLock.h"

namespace {

const QString Wiersz = QStringLiteral("\r\n");

// Fixed point with two decimals and a decimal comma, no grouping ("1234,50").
QString stalaPrzecinkowa(Money m)
{
    const qint64 grosze = m.toScaled(2);
    // The sign is split off first, because whole-number division would lose it for small amounts:
    // -5 hundredths gives 0 and 5, printed as "-0,05". The remainder is padded to two digits for
    // the same reason that 1205 must print as "12,05", not "12,5".
    const qint64 a = grosze < 0 ? -grosze : grosze;
    return QStringLiteral("%1%2,%3")
        .arg(grosze < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Fields are read by name, so their order is free, but a query passed here must select all of
// them; KolumnyZaliczki does.
AdvanceRecord zaliczkaZ(const fdb::Query &q)
{
    AdvanceRecord r;
    r.idZaliczki = q.field(QStringLiteral("IDZALICZKI")).asInt();
    r.idOpiekuna = q.field(QStringLiteral("IDOPIEKUNA")).asInt();
    r.kwota = q.field(QStringLiteral("KWOTA")).asMoney();
    r.cel = q.field(QStringLiteral("CEL_ZALICZKI")).asString();
    r.dataPrzyjecia = q.field(QStringLiteral("DATA_PRZYJECIA")).asDate();
    r.dataZwrotu = q.field(QStringLiteral("DATA_ZWROTU")).asDate();
    r.wydano = q.field(QStringLiteral("WYDANO")).asMoney();
    r.pozostalo = q.field(QStringLiteral("POZOSTALO")).asMoney();
    return r;
}

const QString KolumnyZaliczki = QStringLiteral(
    "SELECT IDZALICZKI, IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA, DATA_ZWROTU, WYDANO, POZOSTALO "
    "FROM ZALICZKI ");

// The joins are outer so that an issue without a ledger entry is still listed; its description
// then falls back to 'Zwrot zaliczki'. wydania() reads these columns by position, so both must
// change together.
const QString KolumnyWydania = QStringLiteral(
    "SELECT ZW.IDZALICZKIWYDANIA, ZW.IDZALICZKI, ZW.IDFINANSE, ZW.KWOTA, ZW.DATA_ROZDYSPONOWANIA, "
    "COALESCE(F.OPIS, 'Zwrot zaliczki') AS OPIS, Z.DATA_PRZYJECIA, Z.CEL_ZALICZKI FROM ZALICZKIWYDANIA ZW "
    "LEFT JOIN ZALICZKI Z ON ZW.IDZALICZKI = Z.IDZALICZKI LEFT JOIN FINANSE F ON ZW.IDFINANSE = "
    "F.IDFINANSE ");

// `warunek` is the rest of the statement, both WHERE and ORDER BY, and must contain the
// placeholder named by `param`. `klucz` is bound to it.
QList<AdvanceIssueRecord> wydania(fdb::Transaction &tr, const QString &warunek, const QString &param,
                                  int klucz)
{
    tr.startIfNeeded();
    fdb::Query q(tr, KolumnyWydania + warunek);
    q.param(param).setInt(klucz);
    QList<AdvanceIssueRecord> wynik;
    for (q.execute(); !q.eof(); q.next()) {
        AdvanceIssueRecord r;
        r.idWydania = q.field(0).asInt();
        r.idZaliczki = q.field(1).asInt();
        r.idFinanse = q.field(2).asInt();
        r.kwota = q.field(3).asMoney();
        r.dataRozdysponowania = q.field(4).asDate();
        r.opis = q.field(5).asString();
        r.dataPrzyjecia = q.field(6).asDate();
        r.cel = q.field(7).asString();
        wynik.append(r);
    }
    return wynik;
}

const QString Zniknela = QStringLiteral(
    "Tej zaliczki nie ma już w kartotece (usunięto ją na innym stanowisku).");

} // namespace

// The day becomes a date and time at the start of that day; save() takes only the date back.
TZaliczka AdvanceRecord::zaliczka() const
{
    return {idOpiekuna, kwota, pozostalo, wydano, cel, dataPrzyjecia.startOfDay()};
}

// Each failed check adds a line, and an empty result means the advance may be saved. The
// comparison with the spent amount protects issues already made: with 80 spent, lowering the
// advance to 50 is refused, while lowering it to exactly 80 passes.
QString AdvanceRepository::sprawdz(const TZaliczka &z)
{
    QString wynik;
    if (z.Amount <= Money())
        wynik += QStringLiteral("Kwota zaliczki musi być większa od 0") + Wiersz;
    if (z.Purpose.trimmed().isEmpty())
        wynik += QStringLiteral("Podaj cel przyjęcia zaliczki") + Wiersz;
    if (z.ParentID < 1)
        wynik += QStringLiteral("Wybierz opiekuna który wpłaca zaliczkę") + Wiersz;
    if (z.AmountSpent > z.Amount)
        wynik += QStringLiteral(
                     "Z tej zaliczki rozdysponowano już kwotę %1. Nie możesz zmniejszyć kwoty zaliczki "
                     "poniżej rozdysponowanej kwoty.")
                     .arg(stalaPrzecinkowa(z.AmountSpent))
            + Wiersz;
    return wynik;
}

QList<AdvanceRecord> AdvanceRepository::list(int idOpiekuna, const AdvanceFilter &filtr) const
{
    m_tr.startIfNeeded();
    QString sql = KolumnyZaliczki + QStringLiteral("WHERE IDOPIEKUNA = :IDOPIEKUNA ");
    // The range applies only when both dates are valid, and it includes both days. The parameters
    // below are bound under the same condition, since the text names them only then.
    const bool zakres = filtr.od.isValid() && filtr.do_.isValid();
    if (zakres)
        sql += QStringLiteral(" AND DATA_PRZYJECIA BETWEEN :DATAOD AND :DATADO ");
    if (filtr.ukryjRozliczone)
        sql += QStringLiteral("AND POZOSTALO > 0 ");
    sql += QStringLiteral("ORDER BY DATA_PRZYJECIA, IDZALICZKI");
    fdb::Query q(m_tr, sql);
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    if (zakres) {
        q.param(QStringLiteral("DATAOD")).setDate(filtr.od);
        q.param(QStringLiteral("DATADO")).setDate(filtr.do_);
    }
    QList<AdvanceRecord> wynik;
    for (q.execute(); !q.eof(); q.next())
        wynik.append(zaliczkaZ(q));
    return wynik;
}

std::optional<AdvanceRecord> AdvanceRepository::load(int idZaliczki) const
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr, KolumnyZaliczki + QStringLiteral("WHERE IDZALICZKI = :IDZALICZKI"));
    q.param(QStringLiteral("IDZALICZKI")).setInt(idZaliczki);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return zaliczkaZ(q);
}

std::optional<AdvanceRecord> AdvanceRepository::firstWithIssues() const
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr, KolumnyZaliczki + QStringLiteral("WHERE WYDANO > 0 ORDER BY IDZALICZKI ROWS 1"));
    q.execute();
    if (q.eof())
        return std::nullopt;
    return zaliczkaZ(q);
}

// SUM over no rows is null, so COALESCE makes a guardian without advances yield 0.
Money AdvanceRepository::pozostale(int idOpiekuna) const
{
    m_tr.startIfNeeded();
    fdb::Query q(
        m_tr,
        QStringLiteral("SELECT COALESCE(SUM(POZOSTALO), 0) FROM ZALICZKI WHERE IDOPIEKUNA = :IDOPIEKUNA"));
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    q.execute();
    return q.field(0).asMoney();
}

int AdvanceRepository::guardianOf(int idZaliczki) const
{
    const auto z = load(idZaliczki);
    if (!z)
        throw RecordRefusedError(Zniknela);
    return z->idOpiekuna;
}

// The lock is on the guardian, not on the advance, so a first read has to find out whose account
// it is. That read happens before the lock and its amounts may be out of date, so callers get the
// second one. An advance missing at either read is refused.
AdvanceRecord AdvanceRepository::loadLocked(int idZaliczki) const
{
    zablokujOpiekuna(m_tr, guardianOf(idZaliczki));
    // Read again under the lock: what another workstation committed before it counts.
    const auto z = load(idZaliczki);
    if (!z)
        throw RecordRefusedError(Zniknela);
    return *z;
}

int AdvanceRepository::save(int idZaliczki, const TZaliczka &z)
{
    m_tr.startIfNeeded();
    fdb::TransactionGuard zapis(m_tr);
    // The checks run on a copy whose spent amount and guardian may be replaced. For example, if
    // the dialog was opened with 20 spent and 60 is spent by now, an amount of 50 is refused,
    // although the dialog's own figures would let it through.
    TZaliczka sprawdzana = z;
    // The old guardian too (the advance may leave its account); what was spent counts as stored
    // now, not as the dialog was given it.
    if (idZaliczki > 0)
        sprawdzana.AmountSpent = loadLocked(idZaliczki).wydano;
    // When an edit moves the advance to another guardian, this takes the second lock, and both
    // accounts stay held until the transaction ends. A guardian that does not exist becomes 0, so
    // sprawdz() reports it as not chosen.
    if (sprawdzana.ParentID >= 1 && !zablokujOpiekuna(m_tr, sprawdzana.ParentID))
        sprawdzana.ParentID = 0;
    const QString bledy = sprawdz(sprawdzana);
    if (!bledy.isEmpty())
        throw RecordRefusedError(bledy);
    fdb::Query q(
        m_tr,
        idZaliczki > 0
            ? QStringLiteral("UPDATE ZALICZKI SET IDOPIEKUNA = :IDOPIEKUNA, KWOTA = :KWOTA, "
                             "CEL_ZALICZKI = :CEL_ZALICZKI, DATA_PRZYJECIA = :DATA_PRZYJECIA "
                             "WHERE IDZALICZKI = :IDZALICZKI RETURNING IDZALICZKI")
            : QStringLiteral("INSERT INTO ZALICZKI (IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA) "
                             "VALUES (:IDOPIEKUNA, :KWOTA, :CEL_ZALICZKI, :DATA_PRZYJECIA) "
                             "RETURNING IDZALICZKI"));
    // Values come from `z`, not from the checked copy. The guardian is the same in both by now,
    // because one reset to 0 has been refused, and the spent amount is not written.
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(z.ParentID);
    q.param(QStringLiteral("KWOTA")).setMoney(z.Amount);
    // A longer purpose is cut to 200 characters without a refusal.
    q.param(QStringLiteral("CEL_ZALICZKI")).setString(z.Purpose.left(200));
    q.param(QStringLiteral("DATA_PRZYJECIA")).setDate(z.IncomeDate.date());
    if (idZaliczki > 0)
        q.param(QStringLiteral("IDZALICZKI")).setInt(idZaliczki);
    q.execute();
    const int id = q.field(0).asInt();
    q.close();
    zapis.commit();
    return id;
}

void AdvanceRepository::remove(int idZaliczki, const LedgerAuthor &kto)
{
    m_tr.startIfNeeded();
    fdb::TransactionGuard zapis(m_tr);
    const AdvanceRecord z = loadLocked(idZaliczki);
    // Both the spent total and the issue rows are tested, so a single remaining issue blocks the
    // deletion even if the total reads 0.
    if (z.wydano > Money() || !issuesOfAdvance(idZaliczki).isEmpty())
        throw RecordInUseError(
            QStringLiteral("Z tej zaliczki istnieją wydania. Nie można jej usunąć. Należy najpierw "
                           "usunąć wydania (użyj przycisku \"Pokaż wydania\")"));
    fdb::Query q(m_tr, QStringLiteral("DELETE FROM ZALICZKI WHERE IDZALICZKI = :IDZALICZKI"));
    q.param(QStringLiteral("IDZALICZKI")).setInt(idZaliczki);
    q.execute();
    // The log entry is written in the same transaction, before the commit, so the deletion and its
    // record stand or fall together. It uses the values read under the lock, as the row itself is
    // already deleted.
    ActivityLog::write(ActivityLog::UsuniecieZaliczki,
                       Wplaty::tekstDziennika(idZaliczki, z.idOpiekuna, kto.nazwiskoOpiekuna, z.kwota)
                           + QStringLiteral(", cel: ") + z.cel,
                       m_tr, kto.op.UserID());
    zapis.commit();
}

// Returning an advance does not delete or reduce it: an issue for the whole remainder is added.
// With 200 received and 150 spent, the new issue is for 50.
void AdvanceRepository::zwroc(int idZaliczki, const QDate &data)
{
    m_tr.startIfNeeded();
    fdb::TransactionGuard zapis(m_tr);
    // The rest as it stands under the lock: exactly what is left is returned.
    const AdvanceRecord z = loadLocked(idZaliczki);
    if (z.pozostalo <= Money())
        throw RecordRefusedError(
            QStringLiteral("Ta zaliczka jest już w całości rozdysponowana – nie ma czego zwrócić."));
    if (!data.isValid())
        throw RecordRefusedError(QStringLiteral("Podaj datę zwrotu zaliczki."));
    // IDFINANSE is left out, and this is what makes the issue a return: lists show it as 'Zwrot
    // zaliczki', and removeIssue() finds no payment date for it.
    fdb::Query q(m_tr,
                 QStringLiteral("INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, KWOTA, DATA_ROZDYSPONOWANIA) "
                                "VALUES (:IDZALICZKI, :KWOTA, :DATA_ROZDYSPONOWANIA)"));
    q.param(QStringLiteral("IDZALICZKI")).setInt(idZaliczki);
    q.param(QStringLiteral("KWOTA")).setMoney(z.pozostalo);
    q.param(QStringLiteral("DATA_ROZDYSPONOWANIA")).setDate(data);
    q.execute();
    zapis.commit();
}

QList<AdvanceIssueRecord> AdvanceRepository::issuesOfEntry(int idFinanse) const
{
    return wydania(
        m_tr,
        QStringLiteral("WHERE ZW.IDFINANSE = :IDFINANSE ORDER BY Z.DATA_PRZYJECIA, ZW.IDZALICZKIWYDANIA"),
        QStringLiteral("IDFINANSE"), idFinanse);
}

QList<AdvanceIssueRecord> AdvanceRepository::issuesOfAdvance(int idZaliczki) const
{
    return wydania(m_tr,
                   QStringLiteral("WHERE ZW.IDZALICZKI = :IDZALICZKI ORDER BY ZW.DATA_ROZDYSPONOWANIA, "
                                  "ZW.IDZALICZKIWYDANIA"),
                   QStringLiteral("IDZALICZKI"), idZaliczki);
}

void AdvanceRepository::removeIssue(int idWydania, const TUzytkownik &op)
{
    m_tr.startIfNeeded();
    fdb::TransactionGuard zapis(m_tr);
    // Gives the advance's key and the settlement date of the entry the issue paid. The date is
    // invalid when the issue names no entry, and the checks below use that to recognise a return
    // of money. An issue that is gone is refused here, on either call.
    const auto wczytaj = [&]() -> std::pair<int, QDate> {
        fdb::Query q(
            m_tr,
            QStringLiteral("SELECT ZW.IDZALICZKI, ZW.IDFINANSE, F.DATAKSIEGOWANIA FROM ZALICZKIWYDANIA ZW "
                           "LEFT JOIN FINANSE F ON F.IDFINANSE = ZW.IDFINANSE "
                           "WHERE ZW.IDZALICZKIWYDANIA = :ID"));
        q.param(QStringLiteral("ID")).setInt(idWydania);
        q.execute();
        if (q.eof())
            throw RecordRefusedError(QStringLiteral(
                "Tego rozdysponowania zaliczki nie ma już w kartotece (usunięto je na innym stanowisku)."));
        return {q.field(0).isNull() ? 0 : q.field(0).asInt(),
                q.field(1).isNull() ? QDate() : q.field(2).asDate()};
    };
    // This first read only serves to find the guardian to lock; its date is ignored because it was
    // read before the lock.
    const auto [idZaliczki, przed] = wczytaj();
    Q_UNUSED(przed)
    zablokujOpiekuna(m_tr, guardianOf(idZaliczki));
    // The second read, under the lock, confirms that the issue still exists and supplies the date
    // that decides whether the right and the open month are required. Removing a return skips both
    // conditions.
    const auto [zaliczka, dataWplaty] = wczytaj();
    Q_UNUSED(zaliczka)
    if (dataWplaty.isValid()) {
        // It changes a payment: the same right as deleting one, and never in a closed month,
        // which is not recalculated and would keep a wrong carry-over.
        if (!op.HaveRight(TRights::ur_KartotekaOpiekunow_FinanseUsuwanieWplat))
            throw BrakPrawaError(TRights::ur_KartotekaOpiekunow_FinanseUsuwanieWplat);
        // The month tested is that of the payment's settlement date, not of the day the advance
        // was issued.
        if (miesiacZamkniety(m_tr, dataWplaty))
            throw RecordRefusedError(
                QStringLiteral("Nie można usunąć rozdysponowania zaliczki: wpłata, którą ono "
                               "opłaciło, należy do zamkniętego miesiąca (%1).")
                    .arg(tekstMiesiaca(dataWplaty.month(), dataWplaty.year())));
    }
    fdb::Query q(
        m_tr, QStringLiteral("DELETE FROM ZALICZKIWYDANIA WHERE IDZALICZKIWYDANIA = :OLD_IDZALICZKIWYDANIA"));
    q.param(QStringLiteral("OLD_IDZALICZKIWYDANIA")).setInt(idWydania);
    q.execute();
    zapis.commit();
}
