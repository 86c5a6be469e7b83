#include "PrzeliczanieZakresu.h"

#include "KodyOplat.h"
#include "OpisyPrzeliczenia.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/users/ActivityLog.h"
#include "finance/closing/ZamknieteMiesiace.h"

QList<TMiesiac> TZakresMiesiecy::miesiace() const
{
    QList<TMiesiac> wynik;
    const int f = odMiesiaca - 1;
    const int t = (doMiesiaca - 1) + 12 * (doRoku - odRoku);
    for (int i = f; i <= t; ++i)
        wynik.append(TMiesiac(odRoku + i / 12, i % 12 + 1));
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
        if (m_operator)
            ActivityLog::Write(ActivityLog::PrzeliczenieMiesiaca, opis, tr, *m_operator);
        else
            ActivityLog::Write(ActivityLog::PrzeliczenieMiesiaca, opis, tr);
    };
    if (m_tr) {
        zapisz(*m_tr);
        return;
    }
    fdb::Transaction tr(m_db);
    tr.start();
    zapisz(tr);
    tr.commit();
}

TWynikZakresu PrzeliczanieZakresu::wykonaj(TPrzeliczenieMiesiaca &przeliczenie, const TZakresMiesiecy &zakres,
                                           int idOpiekuna, const QString &opisOpiekuna)
{
    TWynikZakresu wynik;
    const auto zglos = [&](const QString &tekst) {
        wynik.komunikaty << tekst;
        przeliczenie.setStatusPrzetwarzania(tekst, TPoziomPostepu::Miesiac);
    };
    for (const TMiesiac &m : zakres.miesiace()) {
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
