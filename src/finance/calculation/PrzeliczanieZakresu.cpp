/*
 * Runs the monthly calculation over a range of months under one lock and collects which months
 * were calculated, which were skipped and why. przeliczZakres() connects a job's header, status,
 * detail, progress and cancel flag to the calculation, then calls wykonaj(), which does the loop.
 * During the loop wykonaj() replaces the calculation's lock and progress callback with its own and
 * puts the earlier ones back on every way out. The remaining functions word the results for
 * display.
 */
#include "PrzeliczanieZakresu.h"

#include "OpisyPrzeliczenia.h"
#include "TestPause.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/jobs/Job.h"
#include "core/users/ActivityLog.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/fees/KodyOplat.h"

QList<CalculationMonth> MonthRange::miesiace() const
{
    QList<CalculationMonth> wynik;
    const int f = odMiesiaca - 1;
    // Months are numbered from January of odRoku as 0. November 2023 to February 2024 gives f = 10
    // and t = 1 + 12 = 13, and the loop yields 2023/11, 2023/12, 2024/1 and 2024/2. When "Do"
    // comes first, t is below f and the loop does not run.
    const int t = (doMiesiaca - 1) + 12 * (doRoku - odRoku);
    for (int i = f; i <= t; ++i)
        wynik.append(CalculationMonth(odRoku + i / 12, i % 12 + 1));
    return wynik;
}

QString PrzeliczanieZakresu::wszyscyOpiekunowie()
{
    return OpisyPrzeliczenia::wszyscyOpiekunowie();
}

PrzeliczanieZakresu::PrzeliczanieZakresu(fdb::Database &db, fdb::Transaction *tr) : m_db(db), m_tr(tr)
{ }

void PrzeliczanieZakresu::zapiszAktywnosc(const QString &opis)
{
    const auto zapisz = [&](fdb::Transaction &tr) {
        ActivityLog::write(ActivityLog::PrzeliczenieMiesiaca, opis, tr, m_operator);
    };
    if (m_tr)
        zapisz(*m_tr);
    else
        fdb::inOwnTransaction(m_db, zapisz);
}

RangeResult PrzeliczanieZakresu::wykonaj(TPrzeliczenieMiesiaca &przeliczenie, const MonthRange &zakres,
                                         int idOpiekuna, const QString &opisOpiekuna)
{
    RangeResult wynik;
    const QList<CalculationMonth> miesiace = zakres.miesiace();
    // An empty range must leave here, because first() and last() below need at least one month.
    if (miesiace.isEmpty())
        return wynik;

    // One lock for the whole range, held until the last month is done.
    MonthLock blokada(m_db);
    // Locking comes before the calculation is altered, so if lock() throws, its earlier lock
    // pointer and progress callback are still in place.
    blokada.lock(miesiace.first().pierwszyDzien(), miesiace.last().pierwszyDzien(), MonthWork::Calculation,
                 przeliczenie.stanowisko());
    TestPause::at(QStringLiteral("blokada"));
    const MonthLock *poprzednia = przeliczenie.blokada();
    przeliczenie.setBlokada(&blokada);
    // blokada is a local object, so the calculation must not keep a pointer to it after the
    // return. This guard is declared after the lock and therefore destroyed first: the pointer is
    // replaced while the lock still exists, also during an exception.
    struct Przywroc
    {
        TPrzeliczenieMiesiaca &p;
        const MonthLock *b;
        ~Przywroc() { p.setBlokada(b); }
    } przywroc{przeliczenie, poprzednia};

    // The range's progress: month i of n counts as `naMiesiac` units, the guardians of a month,
    // once a month has told how many it has (every month of a run has the same guardians).
    const int n = int(miesiace.size());
    int i = 0;
    int naMiesiac = 1;
    // i and naMiesiac are captured by reference, so the reports follow the loop below. With 3
    // months of 40 guardians, 10 done in the second month is reported as 1 * 40 + 10 = 50 of 120.
    const auto postep = [&](int zrobieniWMiesiacu) {
        if (m_postep)
            m_postep(i * naMiesiac + zrobieniWMiesiacu, n * naMiesiac);
    };
    const TPrzeliczenieMiesiaca::ProgressProc postepMiesiaca = przeliczenie.postep();
    przeliczenie.setPostep([&](int zrobieni, int wszyscy) {
        // A count of 0 keeps the previous unit, which starts at 1, so the total never becomes 0.
        if (wszyscy > 0)
            naMiesiac = wszyscy;
        postep(qMin(zrobieni, naMiesiac));
        if (postepMiesiaca)
            postepMiesiaca(zrobieni, wszyscy);
    });
    // The callback set above refers to locals of this function, so it has to be removed before
    // they go; the caller's own callback returns in its place.
    struct PrzywrocPostep
    {
        TPrzeliczenieMiesiaca &p;
        TPrzeliczenieMiesiaca::ProgressProc postep;
        ~PrzywrocPostep() { p.setPostep(std::move(postep)); }
    } przywrocPostep{przeliczenie, postepMiesiaca};

    const auto zglos = [&](const QString &tekst) {
        wynik.komunikaty << tekst;
        przeliczenie.setStatusPrzetwarzania(tekst, ProgressLevel::Miesiac);
    };
    for (; i < n; ++i) {
        const CalculationMonth &m = miesiace.at(i);
        // Asked before each month is begun. Months not reached because of a stop appear in neither
        // list; razem.przerwane tells that the run was cut short.
        if (przeliczenie.przerwano()) {
            wynik.razem.przerwane = true;
            break;
        }
        if (m_poczatek)
            m_poczatek(m);
        postep(0);
        // The three expected errors only leave their message here, so that progress and the
        // skipped list are handled in one place after the try. An exception of another type ends
        // the whole range, with the guards still restoring the calculation.
        std::optional<QString> pominiety;
        try {
            wynik.razem += przeliczenie.PrzeliczMiesiac(idOpiekuna, m);
        } catch (const MiesiacZamknietyError &e) {
            pominiety = e.message();
        } catch (const fdb::DbError &e) {
            pominiety = e.message();
        } catch (const NieznanyKodError &e) {
            pominiety = e.message();
        }
        // A skipped month counts as fully done too; otherwise the progress could not reach its
        // total.
        postep(naMiesiac);
        if (pominiety) {
            wynik.pominiete << m;
            zglos(*pominiety);
            continue;
        }
        wynik.przeliczone << m;
        // A failed log entry is reported but does not undo the result: the month is already listed
        // as calculated and the loop goes on.
        try {
            zapiszAktywnosc(opisOpiekuna + QStringLiteral(" (") + QString::number(idOpiekuna)
                            + QLatin1Char(')'));
        } catch (const fdb::DbError &e) {
            zglos(e.message());
        }
    }
    return wynik;
}

RangeResult przeliczZakres(JobContext &ctx, fdb::Database &db, fdb::Transaction *tr, const RangeRequest &z)
{
    TPrzeliczenieMiesiaca przeliczenie(db, z.tydzien);
    przeliczenie.setTransaction(tr);
    przeliczenie.setUzywajTylkoImieniaDziecka(z.tylkoImie);
    przeliczenie.setStanowisko(Workstation::current(z.nazwaOperatora));
    przeliczenie.setCzyPrzerwac([&ctx] { return ctx.cancelled(); });
    przeliczenie.setStatusLabel([&ctx](const QString &tekst, ProgressLevel poziom) {
        // Entry-level texts change quickly and go to the detail line; other levels, including the
        // month messages sent by zglos, go to the status.
        if (poziom == ProgressLevel::Pozycja)
            ctx.setDetail(tekst);
        else
            ctx.setStatus(tekst);
    });
    przeliczenie.setBladOpiekuna([&ctx](const CalculationError &b) {
        ctx.add(QString::number(b.idOpiekuna),
                QStringLiteral("%1 - %2 (%3): %4")
                    .arg(b.miesiac.nazwa(), b.nazwiskoOpiekuna)
                    .arg(b.idOpiekuna)
                    .arg(b.komunikat),
                JobRecord::Kind::Error);
    });
    PrzeliczanieZakresu zakres(db, tr);
    zakres.setOperator(z.idOperatora);
    // The callbacks hold ctx by reference, which is sound because wykonaj() runs to its end inside
    // this call and both objects holding them are local.
    zakres.setPoczatekMiesiaca([&ctx](const CalculationMonth &m) {
        ctx.setHeader(QStringLiteral("Proszę czekać. Trwa przeliczanie miesiąca ") + m.nazwa()
                      + QLatin1Char('.'));
        // Until its first guardian, the month's inputs are read: no guardian of the month before
        // stays on show meanwhile.
        ctx.setStatus(QStringLiteral("Wczytywanie danych miesiąca ") + m.nazwa());
    });
    zakres.setPostep([&ctx](int zrobione, int wszystkie) { ctx.setProgress(zrobione, wszystkie); });
    return zakres.wykonaj(przeliczenie, z.zakres, z.idOpiekuna, z.opisOpiekuna);
}

QStringList podsumowanieZakresu(const RangeResult &w)
{
    return {QStringLiteral("miesiące przeliczone: %1, pominięte: %2")
                .arg(w.przeliczone.size())
                .arg(w.pominiete.size()),
            QStringLiteral("opiekunowie: %1, zapisane pozycje: %2, błędy: %3")
                .arg(w.razem.opiekunowie)
                .arg(w.razem.pozycje)
                .arg(w.razem.bledy.size())};
}

QString opisPominietegoOpiekuna(const CalculationError &b)
{
    return QStringLiteral("Nie przeliczono miesiąca %1 dla opiekuna %2 (%3): %4")
        .arg(b.miesiac.nazwa(), b.nazwiskoOpiekuna)
        .arg(b.idOpiekuna)
        .arg(b.komunikat);
}
