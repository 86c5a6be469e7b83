#include "Wplaty.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/users/ActivityLog.h"
#include "core/users/TUzytkownik.h"
#include "finance/CalculationMonth.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ledger/GuardianLock.h"

#include <algorithm>
#include <optional>

namespace {

const QString DwaWiersze = QStringLiteral("\r\n\r\n");

// A ledger entry as stored, for a change of it.
struct Zapisany
{
    int idOpiekuna = 0;
    int typ = 0;
    Money kwota;
    QString opis;
    QDate dataRozliczenia;
    bool tylkoDoOdczytu = false;
};

std::optional<Zapisany> wczytaj(fdb::Transaction &tr, int idFinanse)
{
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDOPIEKUNA, TYPOPERACJI, KWOTA, OPIS, DATAKSIEGOWANIA, "
                                "TYLKODOODCZYTU FROM FINANSE WHERE IDFINANSE = :IDFINANSE"));
    q.param(QStringLiteral("IDFINANSE")).setInt(idFinanse);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return Zapisany{q.field(0).asInt(),    q.field(1).asInt(),  q.field(2).asMoney(),
                    q.field(3).asString(), q.field(4).asDate(), q.field(5).asInt() != 0};
}

// The stored entry, locked with its guardian: refused when it is gone.
Zapisany wczytajZablokowany(fdb::Transaction &tr, int idFinanse)
{
    tr.startIfNeeded();
    auto z = wczytaj(tr, idFinanse);
    if (!z)
        throw RecordRefusedError(QStringLiteral("Tej operacji finansowej nie ma już w kartotece "
                                                "(usunięto ją na innym stanowisku)."));
    if (z->idOpiekuna > 0)
        zablokujOpiekuna(tr, z->idOpiekuna);
    // Read again under the lock: what another workstation committed before it counts.
    z = wczytaj(tr, idFinanse);
    if (!z)
        throw RecordRefusedError(QStringLiteral("Tej operacji finansowej nie ma już w kartotece "
                                                "(usunięto ją na innym stanowisku)."));
    return *z;
}

void wymagajRecznego(const Zapisany &z)
{
    if (z.tylkoDoOdczytu)
        throw RecordRefusedError(QStringLiteral("Operacji wyliczonej przez przeliczenie miesiąca nie "
                                                "można edytować ani usuwać."));
}

void wymagajPrawa(const TUzytkownik &op, TRights prawo)
{
    if (!op.HaveRight(prawo))
        throw BrakPrawaError(prawo);
}

// The columns an entry typed by hand has, for its insert and its update.
void ustawPola(fdb::Query &q, const ManualEntry &w)
{
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(w.idOpiekuna);
    q.param(QStringLiteral("DATANALEZNOSCI")).setDate(w.dataOperacji);
    q.param(QStringLiteral("DATAKSIEGOWANIA")).setDate(w.dataRozliczenia);
    q.param(QStringLiteral("KWOTA")).setMoney(w.kwota);
    q.param(QStringLiteral("OPIS")).setString(w.opis);
}

int wstaw(fdb::Transaction &tr, const ManualEntry &w)
{
    fdb::Query q(
        tr,
        QStringLiteral("INSERT INTO FINANSE(IDOPIEKUNA,DATANALEZNOSCI,DATAKSIEGOWANIA,KWOTA,OPIS,"
                       "TYPOPERACJI,TYLKODOODCZYTU) VALUES(:IDOPIEKUNA,:DATANALEZNOSCI,"
                       ":DATAKSIEGOWANIA,:KWOTA,:OPIS,:TYPOPERACJI,:TYLKODOODCZYTU) RETURNING IDFINANSE"));
    ustawPola(q, w);
    q.param(QStringLiteral("TYPOPERACJI")).setInt(w.typOperacji);
    q.param(QStringLiteral("TYLKODOODCZYTU")).setInt(0);
    q.execute();
    const int id = q.field(0).asInt();
    q.close();
    return id;
}

// The lock of a new entry's guardian, then the dialog's checks; a guardian that does not exist
// counts as none chosen.
void zablokujISprawdz(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota,
                      const QString &dodatkowe = {})
{
    // The lock before the checks: the closed-month test and the insert then see the guardian's
    // account as no other workstation can change it until this transaction ends.
    ManualEntry wpis = w;
    if (wpis.idOpiekuna >= 1 && !zablokujOpiekuna(tr, wpis.idOpiekuna))
        wpis.idOpiekuna = 0;
    const QString bledy = Wplaty::sprawdz(tr, wpis, maxKwota) + dodatkowe;
    if (!bledy.isEmpty())
        throw WpisOdrzuconyError(bledy);
}

void zapiszWDzienniku(fdb::Transaction &tr, int rodzaj, int idFinanse, int idOpiekuna, Money kwota,
                      const LedgerAuthor &kto, const QString &dopisek = {})
{
    ActivityLog::write(rodzaj,
                       Wplaty::tekstDziennika(idFinanse, idOpiekuna, kto.nazwiskoOpiekuna, kwota) + dopisek,
                       tr, kto.op.UserID());
}

} // namespace

BrakPrawaError::BrakPrawaError(TRights right)
    : RecordRefusedError(TUzytkownik::noRightMessage(right)), m_right(right)
{ }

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

QDate domyslnaDataRozliczenia(const QDate &dzis, int miesiac, int rok)
{
    return CalculationMonth(rok, miesiac).dzien(dzis.day());
}

ManualEntry nowyWpis(int idOpiekuna, int typOperacji, const QString &opis, Money kwota, const QDate &dzis,
                     int miesiac, int rok)
{
    ManualEntry w;
    w.idOpiekuna = idOpiekuna;
    w.typOperacji = typOperacji;
    w.kwota = kwota;
    w.opis = opis;
    w.dataOperacji = dzis;
    w.dataRozliczenia = domyslnaDataRozliczenia(dzis, miesiac, rok);
    return w;
}

QString opisRozliczenia(const QString &opisZobowiazania)
{
    const QString dopisek = QStringLiteral("(rozliczenie zaliczki)");
    const QString opis = opisZobowiazania.contains(dopisek) ? opisZobowiazania
                                                            : opisZobowiazania + QLatin1Char(' ') + dopisek;
    return opis.left(200);
}

QString tekstDziennika(int idFinanse, int idOpiekuna, const QString &nazwisko, Money kwota)
{
    return QString::number(idFinanse) + QStringLiteral(", ") + QString::number(idOpiekuna)
        + QStringLiteral(", od: ") + nazwisko + QStringLiteral(", kwota ") + kwota.toDisplayString();
}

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
    if (w.kwota.isZero())
        wynik += nazwa + QStringLiteral("- nie wpisano kwoty") + DwaWiersze;
    if (maxKwota > Money() && w.kwota > maxKwota)
        wynik += QStringLiteral("Kwota nie może być większa niż ") + maxKwota.toDisplayString()
            + QStringLiteral(" zł.") + DwaWiersze;
    return wynik;
}

int dodaj(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota)
{
    tr.startIfNeeded();
    fdb::TransactionGuard zapis(tr);
    zablokujISprawdz(tr, w, maxKwota);
    const int id = wstaw(tr, w);
    zapis.commit();
    return id;
}

int dodaj(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota, const LedgerAuthor &kto)
{
    tr.startIfNeeded();
    fdb::TransactionGuard zapis(tr);
    const int id = dodaj(tr, w, maxKwota);
    zapiszWDzienniku(tr, ActivityLog::DodanieWplaty, id, w.idOpiekuna, w.kwota, kto,
                     w.typOperacji == TypOperacji::ZwrotSrodkowOpiekunowi
                         ? QStringLiteral(" (zwrot należności)")
                         : QString());
    zapis.commit();
    return id;
}

void zmien(fdb::Transaction &tr, int idFinanse, const ManualEntry &w, Money maxKwota, const LedgerAuthor &kto)
{
    tr.startIfNeeded();
    fdb::TransactionGuard zapis(tr);
    const Zapisany z = wczytajZablokowany(tr, idFinanse);
    wymagajRecznego(z);
    if (z.typ == TypOperacji::RozliczenieZaliczki || w.typOperacji != z.typ)
        throw RecordRefusedError(QStringLiteral("Rozliczenie zaliczki zmienia się przez jego wydania "
                                                "(\"Pokaż zużyte zaliczki\")."));
    // An entry may neither leave a closed month nor enter one.
    sprawdzMiesiacOtwarty(tr, LedgerOperation::Zapis, w.dataRozliczenia, z.dataRozliczenia,
                          nazwaOperacji(z.typ));
    zablokujISprawdz(tr, w, maxKwota);
    fdb::Query q(
        tr,
        QStringLiteral("UPDATE FINANSE SET IDOPIEKUNA = :IDOPIEKUNA, DATANALEZNOSCI = :DATANALEZNOSCI, "
                       "DATAKSIEGOWANIA = :DATAKSIEGOWANIA, KWOTA = :KWOTA, OPIS = :OPIS "
                       "WHERE IDFINANSE = :IDFINANSE"));
    ustawPola(q, w);
    q.param(QStringLiteral("IDFINANSE")).setInt(idFinanse);
    q.execute();
    zapiszWDzienniku(tr, ActivityLog::EdycjaWplaty, idFinanse, w.idOpiekuna, w.kwota, kto);
    zapis.commit();
}

void usun(fdb::Transaction &tr, int idFinanse, const LedgerAuthor &kto)
{
    tr.startIfNeeded();
    fdb::TransactionGuard zapis(tr);
    const Zapisany z = wczytajZablokowany(tr, idFinanse);
    wymagajRecznego(z);
    sprawdzMiesiacOtwarty(tr, LedgerOperation::Usuniecie, z.dataRozliczenia);
    fdb::Query q(tr, QStringLiteral("DELETE FROM FINANSE WHERE IDFINANSE = :IDFINANSE"));
    q.param(QStringLiteral("IDFINANSE")).setInt(idFinanse);
    q.execute();
    zapiszWDzienniku(tr, ActivityLog::UsuniecieWplaty, idFinanse, z.idOpiekuna, z.kwota, kto);
    zapis.commit();
}

Money maksymalnaZaplataZaliczka(fdb::Transaction &tr, int idFinanseZobowiazania)
{
    tr.startIfNeeded();
    const auto z = wczytaj(tr, idFinanseZobowiazania);
    if (!z || z->kwota >= Money())
        return Money();
    fdb::Query q(
        tr,
        QStringLiteral("SELECT COALESCE(SUM(POZOSTALO), 0) FROM ZALICZKI WHERE IDOPIEKUNA = :IDOPIEKUNA"));
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(z->idOpiekuna);
    q.execute();
    const Money zaliczki = q.field(0).asMoney();
    const Money dlug = -z->kwota;
    return std::max(Money(), std::min(dlug, zaliczki));
}

int zaplacZaliczka(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota, const LedgerAuthor &kto)
{
    tr.startIfNeeded();
    fdb::TransactionGuard zapis(tr);
    ManualEntry wpis = w;
    wpis.typOperacji = TypOperacji::RozliczenieZaliczki;
    const QString nazwa = nazwaOperacji(wpis.typOperacji);
    zablokujISprawdz(tr, wpis, maxKwota,
                     wpis.kwota < Money()
                         ? nazwa + QStringLiteral(" - kwota musi być większa od 0") + DwaWiersze
                         : QString());
    const int id = wstaw(tr, wpis);

    // Oldest first, as the calculation spends them; read under the guardian's lock.
    fdb::Query zaliczki(
        tr,
        QStringLiteral("SELECT IDZALICZKI, POZOSTALO FROM ZALICZKI WHERE IDOPIEKUNA = :IDOPIEKUNA "
                       "AND POZOSTALO > 0 ORDER BY DATA_PRZYJECIA, IDZALICZKI"));
    zaliczki.param(QStringLiteral("IDOPIEKUNA")).setInt(wpis.idOpiekuna);
    QList<std::pair<int, Money>> dostepne;
    for (zaliczki.execute(); !zaliczki.eof(); zaliczki.next())
        dostepne.append({zaliczki.field(0).asInt(), zaliczki.field(1).asMoney()});
    zaliczki.close();

    fdb::Query wydanie(tr,
                       QStringLiteral("INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, IDFINANSE, KWOTA, "
                                      "DATA_ROZDYSPONOWANIA) VALUES (:IDZALICZKI, :IDFINANSE, :KWOTA, "
                                      ":DATA_ROZDYSPONOWANIA)"));
    Money reszta = wpis.kwota;
    for (const auto &[idZaliczki, pozostalo] : std::as_const(dostepne)) {
        if (reszta <= Money())
            break;
        const Money czesc = std::min(reszta, pozostalo);
        wydanie.param(QStringLiteral("IDZALICZKI")).setInt(idZaliczki);
        wydanie.param(QStringLiteral("IDFINANSE")).setInt(id);
        wydanie.param(QStringLiteral("KWOTA")).setMoney(czesc);
        wydanie.param(QStringLiteral("DATA_ROZDYSPONOWANIA")).setDate(wpis.dataRozliczenia);
        wydanie.execute();
        reszta -= czesc;
    }
    const Money wydano = wpis.kwota - reszta;
    if (wydano <= Money())
        throw WpisOdrzuconyError(QStringLiteral("Opiekun nie ma nierozdysponowanych zaliczek, którymi można "
                                                "zapłacić.")
                                 + DwaWiersze);
    if (reszta > Money()) {
        // Spent elsewhere since the amount was proposed: the entry is what was issued.
        fdb::Query q(tr, QStringLiteral("UPDATE FINANSE SET KWOTA = :KWOTA WHERE IDFINANSE = :IDFINANSE"));
        q.param(QStringLiteral("KWOTA")).setMoney(wydano);
        q.param(QStringLiteral("IDFINANSE")).setInt(id);
        q.execute();
    }
    zapiszWDzienniku(tr, ActivityLog::ZaplataZaliczka, id, wpis.idOpiekuna, wydano, kto);
    zapis.commit();
    return id;
}

void zablokuj(fdb::Transaction &tr, int idFinanse, bool blokada, const LedgerAuthor &kto)
{
    wymagajPrawa(kto.op, TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat);
    tr.startIfNeeded();
    fdb::TransactionGuard zapis(tr);
    const Zapisany z = wczytajZablokowany(tr, idFinanse);
    fdb::Query q(tr,
                 blokada ? QStringLiteral("UPDATE FINANSE SET BLOKADA = 1 WHERE IDFINANSE = :IDFINANSE")
                         : QStringLiteral("UPDATE FINANSE SET BLOKADA = NULL WHERE IDFINANSE = :IDFINANSE"));
    q.param(QStringLiteral("IDFINANSE")).setInt(idFinanse);
    q.execute();
    zapiszWDzienniku(tr, blokada ? ActivityLog::ZablokowanieOperacji : ActivityLog::OdblokowanieOperacji,
                     idFinanse, z.idOpiekuna, z.kwota, kto);
    zapis.commit();
}

} // namespace Wplaty
