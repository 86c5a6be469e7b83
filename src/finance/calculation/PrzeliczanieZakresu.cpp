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
        ActivityLog::Write(ActivityLog::PrzeliczenieMiesiaca, opis, tr, m_operator);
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
    if (miesiace.isEmpty())
        return wynik;

    // One lock for the whole range, held until the last month is done.
    MonthLock blokada(m_db);
    blokada.lock(miesiace.first().pierwszyDzien(), miesiace.last().pierwszyDzien(), MonthWork::Calculation,
                 przeliczenie.Stanowisko());
    TestPause::at(QStringLiteral("blokada"));
    const MonthLock *poprzednia = przeliczenie.Blokada();
    przeliczenie.setBlokada(&blokada);
    struct Przywroc
    {
        TPrzeliczenieMiesiaca &p;
        const MonthLock *b;
        ~Przywroc() { p.setBlokada(b); }
    } przywroc{przeliczenie, poprzednia};

    const auto zglos = [&](const QString &tekst) {
        wynik.komunikaty << tekst;
        przeliczenie.setStatusPrzetwarzania(tekst, ProgressLevel::Miesiac);
    };
    for (const CalculationMonth &m : miesiace) {
        if (przeliczenie.przerwano()) {
            wynik.razem.przerwane = true;
            break;
        }
        if (m_poczatek)
            m_poczatek(m);
        try {
            wynik.razem += przeliczenie.PrzeliczMiesiac(idOpiekuna, m);
        } catch (const MiesiacZamknietyError &e) {
            wynik.pominiete << m;
            zglos(e.message());
            continue;
        } catch (const fdb::DbError &e) {
            wynik.pominiete << m;
            zglos(e.message());
            continue;
        } catch (const NieznanyKodError &e) {
            wynik.pominiete << m;
            zglos(e.message());
            continue;
        }
        wynik.przeliczone << m;
        try {
            zapiszAktywnosc(opisOpiekuna + QStringLiteral(" (") + QString::number(idOpiekuna)
                            + QLatin1Char(')'));
        } catch (const fdb::DbError &e) {
            zglos(e.message());
        }
    }
    return wynik;
}

RangeResult PrzeliczZakres(JobContext &ctx, fdb::Database &db, fdb::Transaction *tr, const RangeRequest &z)
{
    TPrzeliczenieMiesiaca przeliczenie(db, z.tydzien);
    przeliczenie.setTransaction(tr);
    przeliczenie.setUzywajTylkoImieniaDziecka(z.tylkoImie);
    przeliczenie.setStanowisko(Workstation::current(z.nazwaOperatora));
    przeliczenie.setCzyPrzerwac([&ctx] { return ctx.cancelled(); });
    przeliczenie.setStatusLabel([&ctx](const QString &tekst, ProgressLevel poziom) {
        if (poziom == ProgressLevel::Pozycja)
            ctx.setDetail(tekst);
        else
            ctx.setStatus(tekst);
    });
    przeliczenie.setPostep([&ctx](int zrobione, int wszystkie) { ctx.setProgress(zrobione, wszystkie); });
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
    zakres.setPoczatekMiesiaca([&ctx](const CalculationMonth &m) {
        ctx.setHeader(QStringLiteral("Proszę czekać. Trwa przeliczanie miesiąca ") + m.nazwa()
                      + QLatin1Char('.'));
    });
    return zakres.wykonaj(przeliczenie, z.zakres, z.idOpiekuna, z.opisOpiekuna);
}
