/*
 * Checks a hand-typed ledger entry and inserts it into FINANSE. dodaj() takes the guardian's lock,
 * runs sprawdz() inside the same transaction and inserts only when the list of failed checks is
 * empty. The texts of sprawdz() are built for display, so its result serves as both the verdict
 * and the message.
 */
#include "Wplaty.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ledger/GuardianLock.h"

namespace {

const QString DwaWiersze = QStringLiteral("\r\n\r\n");

} // namespace

namespace Wplaty {

QString nazwaOperacji(int typOperacji)
{
    switch (typOperacji) {
    case TypOperacji::RozliczenieZaliczki:
        return QStringLiteral("Rozliczenie zaliczki");
    case TypOperacji::ZwrotSrodkowOpiekunowi:
        return QStringLiteral("Zwrot");
    default:
        return QStringLiteral("Wpłata");
    }
}

// The checks do not stop at the first failure, so the operator sees them all at once. The closed
// month is judged by the settlement date, not by the date of the operation.
QString sprawdz(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota)
{
    const QString nazwa = nazwaOperacji(w.typOperacji);
    QString wynik;
    if (miesiacZamkniety(tr, w.dataRozliczenia))
        wynik += nazwa + QStringLiteral("- nie można dodawać ani edytować w zamkniętym miesiącu.")
            + DwaWiersze;
    if (w.opis.isEmpty())
        wynik += nazwa + QStringLiteral(" - opis nie może być pusty") + DwaWiersze;
    if (w.idOpiekuna < 1)
        wynik += QStringLiteral("Nie wybrano opiekuna którego ") + nazwa + QStringLiteral(" dotyczy")
            + DwaWiersze;
    // Only zero is refused, because a refund is stored as a negative amount.
    if (w.kwota.isZero())
        wynik += nazwa + QStringLiteral("- nie wpisano kwoty") + DwaWiersze;
    // A limit of zero means no limit. With a limit of 100, an amount of 120 is refused and 100
    // passes; a negative refund never exceeds it.
    if (maxKwota > Money() && w.kwota > maxKwota)
        wynik += QStringLiteral("Kwota nie może być większa niż ") + maxKwota.toDisplayString()
            + QStringLiteral(" zł.") + DwaWiersze;
    return wynik;
}

int dodaj(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota)
{
    tr.startIfNeeded();
    fdb::TransactionGuard zapis(tr);
    // The lock before the checks: the closed-month test and the insert then see the guardian's
    // account as no other workstation can change it until this transaction ends.
    ManualEntry wpis = w;
    // A guardian that does not exist counts as none chosen.
    if (wpis.idOpiekuna >= 1 && !zablokujOpiekuna(tr, wpis.idOpiekuna))
        wpis.idOpiekuna = 0;
    const QString bledy = sprawdz(tr, wpis, maxKwota);
    if (!bledy.isEmpty())
        throw WpisOdrzuconyError(bledy);
    fdb::Query q(
        tr,
        QStringLiteral("INSERT INTO FINANSE(IDOPIEKUNA,DATANALEZNOSCI,DATAKSIEGOWANIA,KWOTA,OPIS,"
                       "TYPOPERACJI,TYLKODOODCZYTU) VALUES(:IDOPIEKUNA,:DATANALEZNOSCI,"
                       ":DATAKSIEGOWANIA,:KWOTA,:OPIS,:TYPOPERACJI,:TYLKODOODCZYTU) RETURNING IDFINANSE"));
    // Binding `w` instead of `wpis` is equivalent here: they differ only when the guardian was
    // reset to 0, and sprawdz() has refused that already.
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(w.idOpiekuna);
    q.param(QStringLiteral("DATANALEZNOSCI")).setDate(w.dataOperacji);
    q.param(QStringLiteral("DATAKSIEGOWANIA")).setDate(w.dataRozliczenia);
    q.param(QStringLiteral("KWOTA")).setMoney(w.kwota);
    q.param(QStringLiteral("OPIS")).setString(w.opis);
    q.param(QStringLiteral("TYPOPERACJI")).setInt(w.typOperacji);
    // Zero marks the entry as hand-made, which LedgerRow::reczny() and firstManual() rely on.
    q.param(QStringLiteral("TYLKODOODCZYTU")).setInt(0);
    q.execute();
    const int id = q.field(0).asInt();
    q.close();
    zapis.commit();
    return id;
}

} // namespace Wplaty
