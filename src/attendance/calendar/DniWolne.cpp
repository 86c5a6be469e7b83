/*
 * Keeps the days off in the SWIETA table and works out the Polish public holidays of a year.
 * Saving a day off first turns the edited row's old date back into an ordinary day, then marks the
 * new date, then clears the journal if asked. The bulk entry sends each new date through that same
 * save, while the holiday list is pure calculation without the database. The writes run in the
 * caller's transaction and are not committed here, so a later failure can still undo them
 * together.
 */
#include "DniWolne.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

#include <algorithm>

namespace {

void ustawZwyklyDzien(fdb::Transaction &tr, const WorkingWeek &tydzien, const QDate &data)
{
    // A plain UPDATE: a date with no row in SWIETA stays without one. OPIS is not touched, so the
    // old description remains in the row although the day is no longer off.
    fdb::Query q(tr,
                 QStringLiteral(
                     "UPDATE SWIETA SET SWIETO=0, DZIENROBOCZY=:DZIENROBOCZY WHERE DATASWIETA=:DATASWIETA"));
    q.param(QStringLiteral("DZIENROBOCZY")).setInt(tydzien.pracujeWDzienTygodnia(data) ? 1 : 0);
    q.param(QStringLiteral("DATASWIETA")).setDate(data);
    q.execute();
}

void ustawDzienWolny(fdb::Transaction &tr, const WorkingWeek &tydzien, const QDate &data, const QString &opis)
{
    fdb::Query q(tr,
                 QStringLiteral("UPDATE OR INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY, OPIS) "
                                "VALUES(:DATASWIETA, 1, :DZIENROBOCZY, :OPIS) MATCHING(DATASWIETA)"));
    q.param(QStringLiteral("DATASWIETA")).setDate(data);
    // For a day off the weekday does not count; the stored flag follows pracujeWSwieta alone.
    q.param(QStringLiteral("DZIENROBOCZY")).setInt(tydzien.pracujeWSwieta ? 1 : 0);
    q.param(QStringLiteral("OPIS")).setString(opis);
    q.execute();
}

// The journal of a day off goes only when the facility does not work that day; a facility that
// works on days off keeps the attendance it recorded.
int usunZDziennika(fdb::Transaction &tr, const WorkingWeek &tydzien, const QDate &data)
{
    // Passing true asks about the date as a holiday, whatever SWIETA holds for it.
    if (tydzien.dzienRoboczy(data, true))
        return 0;
    fdb::Query obecnosc(tr,
                        QStringLiteral("DELETE FROM DZIENNIKOBECNOSC D WHERE D.DATAOBECNOSCI = :DATASWIETA"));
    obecnosc.param(QStringLiteral("DATASWIETA")).setDate(data);
    obecnosc.execute();
    const int usuniete = int(obecnosc.rowsAffected());
    fdb::Query odliczenia(
        tr, QStringLiteral("DELETE FROM DZIENNIKODLICZENIA D WHERE D.DATAZWROTU = :DATASWIETA"));
    odliczenia.param(QStringLiteral("DATASWIETA")).setDate(data);
    odliczenia.execute();
    return usuniete;
}

} // namespace

QList<DayOff> listaDniWolnych(fdb::Transaction &tr, int rok)
{
    QString sql = QStringLiteral("SELECT DATASWIETA, OPIS FROM SWIETA WHERE SWIETO=1");
    if (rok > 0)
        sql += QStringLiteral(" AND DATASWIETA BETWEEN :DATAOD AND :DATADO");
    sql += QStringLiteral(" ORDER BY DATASWIETA");
    fdb::Query q(tr, sql);
    if (rok > 0) {
        q.param(QStringLiteral("DATAOD")).setDate(QDate(rok, 1, 1));
        q.param(QStringLiteral("DATADO")).setDate(QDate(rok, 12, 31));
    }
    q.execute();
    QList<DayOff> dni;
    for (; !q.eof(); q.next())
        dni.append({q.field(0).asDate(), q.field(1).asString()});
    return dni;
}

int zapiszDzienWolny(fdb::Transaction &tr, const WorkingWeek &tydzien, const DayOffInput &zapis)
{
    if (!zapis.data.isValid())
        throw std::invalid_argument("ZapiszDzienWolny: invalid date");
    // The order matters when only the description changes: both dates are then equal, the row is
    // set to SWIETO=0 and the next call sets it back to 1. The other way round the day would end
    // as an ordinary one.
    if (zapis.poprzedniaData.isValid())
        ustawZwyklyDzien(tr, tydzien, zapis.poprzedniaData);
    ustawDzienWolny(tr, tydzien, zapis.data, zapis.opis);
    return zapis.usunZDziennika ? usunZDziennika(tr, tydzien, zapis.data) : 0;
}

void usunDzienWolny(fdb::Transaction &tr, const WorkingWeek &tydzien, const QDate &data)
{
    ustawZwyklyDzien(tr, tydzien, data);
}

QDate wielkanoc(int rok)
{
    // The anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = rok % 19;
    const int b = rok / 100;
    const int c = rok % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2025 h=23, l=6 and m=0, so the sum is 143: 143/31 gives month 4 and 143%31+1 gives day
    // 20, which is 20 April.
    const int miesiac = (h + l - 7 * m + 114) / 31;
    const int dzien = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(rok, miesiac, dzien);
}

QList<DayOff> swietaPanstwowe(int rok)
{
    // 1583 is the first full year of the Gregorian calendar, which the Easter formula assumes.
    if (rok < 1583)
        return {};
    const QDate niedzielaWielkanocna = wielkanoc(rok);
    QList<DayOff> dni{
        {QDate(rok, 1, 1), QStringLiteral("Nowy Rok")},
        {QDate(rok, 1, 6), QStringLiteral("Święto Trzech Króli")},
        {niedzielaWielkanocna, QStringLiteral("Wielkanoc")},
        {niedzielaWielkanocna.addDays(1), QStringLiteral("Poniedziałek Wielkanocny")},
        {QDate(rok, 5, 1), QStringLiteral("Święto Pracy")},
        {QDate(rok, 5, 3), QStringLiteral("Święto Konstytucji 3 Maja")},
        {niedzielaWielkanocna.addDays(49), QStringLiteral("Zielone Świątki")},
        {niedzielaWielkanocna.addDays(60), QStringLiteral("Boże Ciało")},
        {QDate(rok, 8, 15), QStringLiteral("Wniebowzięcie Najświętszej Maryi Panny")},
        {QDate(rok, 11, 1), QStringLiteral("Wszystkich Świętych")},
        {QDate(rok, 11, 11), QStringLiteral("Narodowe Święto Niepodległości")},
        {QDate(rok, 12, 25), QStringLiteral("Boże Narodzenie (pierwszy dzień)")},
        {QDate(rok, 12, 26), QStringLiteral("Boże Narodzenie (drugi dzień)")},
    };
    if (rok >= 2025)
        dni.append({QDate(rok, 12, 24), QStringLiteral("Wigilia Bożego Narodzenia")});
    // Easter moves against the fixed dates and 24 December is appended last, so the date order
    // comes only from this sort.
    std::stable_sort(dni.begin(), dni.end(),
                     [](const DayOff &x, const DayOff &y) { return x.data < y.data; });
    return dni;
}

int wpiszDniWolne(fdb::Transaction &tr, const WorkingWeek &tydzien, const QList<DayOff> &dni,
                  bool usunZDziennikaDni)
{
    int dodane = 0;
    for (const DayOff &dzien : dni) {
        if (!dzien.data.isValid())
            continue;
        fdb::Query jest(
            tr, QStringLiteral("SELECT COUNT(*) FROM SWIETA WHERE DATASWIETA=:DATASWIETA AND SWIETO=1"));
        jest.param(QStringLiteral("DATASWIETA")).setDate(dzien.data);
        jest.execute();
        // The test runs inside the loop, so a date given twice is found on its second turn and
        // counted once.
        if (!jest.eof() && jest.field(0).asInt64() > 0)
            continue;
        jest.close();
        zapiszDzienWolny(tr, tydzien, {QDate(), dzien.data, dzien.opis, usunZDziennikaDni});
        ++dodane;
    }
    return dodane;
}
