/*
 * Times the month's calculation and a floor to compare it with, both on the same database. The
 * calculation runs with a given commit interval and reports its counts beside the seconds. The
 * floor reads the tables in full or by date range, then inserts as many ledger rows as the caller
 * asks for and commits, which leaves out any calculating. Its rows carry a marker text and
 * negative guardian numbers, by which they are deleted once the time has been taken.
 */
#include "PomiarPrzeliczenia.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "finance/calculation/TPrzeliczenieMiesiaca.h"

#include <QElapsedTimer>

namespace {

// Written into OPIS of every floor row and matched again by the clean-up, so both must use this
// same constant.
const QString znacznik = QStringLiteral("fedmir-bench: podłoga");

// Every row of the statement, every column looked at.
qint64 przeczytaj(fdb::Transaction &tr, const QString &sql, const CalculationMonth &c)
{
    fdb::Query q(tr, sql);
    // Statements with a date range name both parameters, so testing for one is enough. The range
    // starts a month early: for February 2024 it runs from 2024-01-01 to 2024-02-29.
    if (q.hasParam(QStringLiteral("ODDATY"))) {
        q.param(QStringLiteral("ODDATY")).setDate(c.poprzedni().pierwszyDzien());
        q.param(QStringLiteral("DODATY")).setDate(c.ostatniDzien());
    }
    qint64 wiersze = 0;
    for (q.execute(); !q.eof(); q.next()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            (void)q.field(i).isNull();
        ++wiersze;
    }
    return wiersze;
}

} // namespace

PomiarPrzeliczenia::Wynik PomiarPrzeliczenia::przeliczenie(fdb::Database &db, const CalculationMonth &miesiac,
                                                           const WorkingWeek &tydzien, int odstepMs)
{
    TPrzeliczenieMiesiaca p(db, tydzien);
    p.setOdstepZatwierdzania(odstepMs);
    QElapsedTimer zegar;
    // The clock starts after the calculation object is set up, so only the run itself is measured.
    zegar.start();
    const CalculationResult w = p.PrzeliczMiesiac(0, miesiac);

    Wynik wynik;
    wynik.sekundy = double(zegar.nsecsElapsed()) / 1e9;
    wynik.opiekunowie = w.opiekunowie;
    wynik.pozycje = w.pozycje;
    wynik.bledy = int(w.bledy.size());
    return wynik;
}

double PomiarPrzeliczenia::podloga(fdb::Database &db, const CalculationMonth &c, int pozycje)
{
    QElapsedTimer zegar;
    zegar.start();
    // Starting the transaction belongs to the floor's time, as do the reads, the inserts and the
    // commit.
    fdb::Transaction tr(db);
    tr.start();
    for (const char *sql : {
             "SELECT * FROM OPIEKUNOWIEDOMYSLNI",
             "SELECT * FROM DZIECI",
             "SELECT * FROM DZIECIOPLATY",
             "SELECT * FROM DZIECIGRUPY",
             "SELECT * FROM GRUPY",
             "SELECT * FROM TYPYOPLAT",
             "SELECT * FROM ZAJECIADODATKOWE",
             "SELECT * FROM ZAJECIADODATKOWETERMINY",
             "SELECT * FROM ZAJECIADODATKOWEOKIENKA WHERE DATAOKIENKA BETWEEN :ODDATY AND :DODATY",
             "SELECT * FROM DZIENNIKOBECNOSC WHERE DATAOBECNOSCI BETWEEN :ODDATY AND :DODATY",
             "SELECT * FROM DZIENNIKODLICZENIA WHERE DATAZWROTU BETWEEN :ODDATY AND :DODATY",
             "SELECT * FROM SWIETA WHERE DATASWIETA BETWEEN :ODDATY AND :DODATY",
             "SELECT * FROM ZALICZKI",
         })
        przeczytaj(tr, QString::fromUtf8(sql), c);

    fdb::Query insert(
        tr,
        QStringLiteral(
            "INSERT INTO FINANSE (IDOPIEKUNA, IDDZIECKA, DATANALEZNOSCI, DATAKSIEGOWANIA, KWOTA, OPIS, "
            "TYPOPERACJI, TYLKODOODCZYTU, KATEGORIA, IDDZIECIOPLATY) VALUES (:IDOPIEKUNA, :IDDZIECKA, "
            ":DATANALEZNOSCI, :DATAKSIEGOWANIA, :KWOTA, :OPIS, :TYPOPERACJI, :TYLKODOODCZYTU, "
            ":KATEGORIA, :IDDZIECIOPLATY) RETURNING IDFINANSE"));
    for (int i = 0; i < pozycje; ++i) {
        // Guardian numbers cycle from -1 to -200: i = 0 gives -1, i = 199 gives -200 and i = 200
        // gives -1 again. They must stay negative, because the clean-up deletes only rows below
        // zero.
        insert.param(QStringLiteral("IDOPIEKUNA")).setInt(-1 - i % 200);
        insert.param(QStringLiteral("IDDZIECKA")).setInt(i % 300);
        insert.param(QStringLiteral("DATANALEZNOSCI")).setDate(c.dzien(10));
        insert.param(QStringLiteral("DATAKSIEGOWANIA")).setDate(c.dzien(10));
        // The amount is in grosze, so this is -262.50 zł.
        insert.param(QStringLiteral("KWOTA")).setMoney(Money::fromGrosze(-26250));
        insert.param(QStringLiteral("OPIS")).setString(znacznik);
        insert.param(QStringLiteral("TYPOPERACJI")).setInt(7);
        insert.param(QStringLiteral("TYLKODOODCZYTU")).setInt(1);
        insert.param(QStringLiteral("KATEGORIA")).setInt(1);
        insert.param(QStringLiteral("IDDZIECIOPLATY")).setInt(i);
        insert.execute();
    }
    tr.commit();
    const double sekundy = double(zegar.nsecsElapsed()) / 1e9;

    // The time is already taken, so the deletion is not measured. It needs a transaction of its
    // own because the rows were committed above.
    tr.start();
    fdb::Query usun(tr, QStringLiteral("DELETE FROM FINANSE WHERE OPIS = :OPIS AND IDOPIEKUNA < 0"));
    usun.param(QStringLiteral("OPIS")).setString(znacznik);
    usun.execute();
    tr.commit();
    return sekundy;
}
