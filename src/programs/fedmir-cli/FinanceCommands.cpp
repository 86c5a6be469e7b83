#include "CliApplication.h"

#include "CliSession.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TRights.h"
#include "finance/calculation/OpisyPrzeliczenia.h"
#include "finance/calculation/PrzeliczanieZakresu.h"

#include <QDate>
#include <optional>

namespace {

const char *const UzycieCalculate =
    "Użycie: fedmir-cli [--database BAZA] [--operator NAZWA] calculate --from RRRR-MM [--to RRRR-MM] "
    "[--guardian ID] [--first-names]\n"
    "  --from RRRR-MM   pierwszy przeliczany miesiąc\n"
    "  --to RRRR-MM     ostatni przeliczany miesiąc (domyślnie ten sam)\n"
    "  --guardian ID    tylko ten opiekun (domyślnie wszyscy opiekunowie)\n"
    "  --first-names    w opisach należności i zwrotów tylko imię dziecka\n";

// "2024-01" -> January 2024, within the years the calculation window offers.
bool miesiac(const QString &tekst, TMiesiac &wynik)
{
    const QDate d = QDate::fromString(tekst + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || d.year() < 1990 || d.year() > 2100)
        return false;
    wynik = TMiesiac::zDaty(d);
    return true;
}

// NAZWISKOOPIEKUNA of an account; nothing when there is no such account.
std::optional<QString> nazwiskoOpiekuna(fdb::Database &db, int idOpiekuna)
{
    fdb::Transaction tr(db);
    tr.start();
    fdb::Query q(
        tr,
        QStringLiteral("SELECT NAZWISKOOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI WHERE IDOPIEKUNA = :IDOPIEKUNA"));
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    q.execute();
    std::optional<QString> wynik;
    if (!q.eof())
        wynik = q.field(0).asString();
    q.close();
    tr.commit();
    return wynik;
}

int calculate(CliApplication::Context &ctx)
{
    TMiesiac od, do_;
    bool jestDo = false;
    int idOpiekuna = 0;
    bool tylkoImie = false;
    const QStringList &a = ctx.args;
    for (int i = 0; i < a.size(); ++i) {
        const QString &opcja = a[i];
        if (opcja == QLatin1String("--first-names")) {
            tylkoImie = true;
            continue;
        }
        if (i + 1 >= a.size()) {
            *ctx.err << UzycieCalculate;
            return CliApplication::Usage;
        }
        const QString wartosc = a[++i];
        bool ok = false;
        if (opcja == QLatin1String("--from") && miesiac(wartosc, od)) {
            ok = true;
        } else if (opcja == QLatin1String("--to") && miesiac(wartosc, do_)) {
            ok = jestDo = true;
        } else if (opcja == QLatin1String("--guardian")) {
            idOpiekuna = wartosc.toInt(&ok);
            ok = ok && idOpiekuna > 0;
        }
        if (!ok) {
            *ctx.err << "Nieprawidłowa opcja lub wartość: " << opcja << " " << wartosc << "\n"
                     << UzycieCalculate;
            return CliApplication::Usage;
        }
    }
    if (!od.isValid()) {
        *ctx.err << UzycieCalculate;
        return CliApplication::Usage;
    }
    if (!jestDo)
        do_ = od;

    CliSession session(ctx);
    if (!session.openForWork())
        return CliApplication::Failure;
    if (!session.loginWithRight(TRights::ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca))
        return CliApplication::Failure;
    QTextStream &out = *ctx.out;
    QTextStream &err = *ctx.err;
    try {
        fdb::Database &db = session.dm().DB();
        QString opisOpiekuna = PrzeliczanieZakresu::wszyscyOpiekunowie();
        if (idOpiekuna > 0) {
            const std::optional<QString> nazwisko = nazwiskoOpiekuna(db, idOpiekuna);
            if (!nazwisko) {
                err << "Nie ma opiekuna o identyfikatorze " << idOpiekuna << ".\n";
                return CliApplication::Failure;
            }
            opisOpiekuna = *nazwisko;
        }

        TPrzeliczenieMiesiaca przeliczenie(db, session.facilitySession().workingWeek());
        przeliczenie.setUzywajTylkoImieniaDziecka(tylkoImie);
        przeliczenie.setStatusLabel([&](const QString &tekst, TPoziomPostepu poziom) {
            if (poziom == TPoziomPostepu::Pozycja)
                return;
            out << (poziom == TPoziomPostepu::Opiekun ? "  " : "") << tekst << "\n";
            out.flush();
        });
        PrzeliczanieZakresu zakres(db);
        zakres.setPoczatekMiesiaca([&](const TMiesiac &m) {
            out << "Miesiąc " << m.nazwa() << "\n";
            out.flush();
        });
        const TWynikZakresu w = zakres.wykonaj(
            przeliczenie, {od.miesiac(), od.rok(), do_.miesiac(), do_.rok()}, idOpiekuna, opisOpiekuna);
        for (const TBladPrzeliczenia &b : w.razem.bledy) {
            err << "Nie przeliczono miesiąca " << b.miesiac.nazwa() << " dla opiekuna " << b.nazwiskoOpiekuna
                << " (" << b.idOpiekuna << "): " << b.komunikat << "\n";
        }
        out << OpisyPrzeliczenia::zakonczone() << "\n"
            << "  miesiące przeliczone: " << w.przeliczone.size() << ", pominięte: " << w.pominiete.size()
            << "\n"
            << "  opiekunowie: " << w.razem.opiekunowie << ", zapisane pozycje: " << w.razem.pozycje
            << ", błędy: " << w.razem.bledy.size() << "\n";
        return w.razem.bledy.isEmpty() ? CliApplication::Success : CliApplication::Failure;
    } catch (const fdb::DbError &e) {
        err << e.message() << "\n";
    }
    return CliApplication::Failure;
}

} // namespace

QList<CliApplication::Command> financeCommands()
{
    return {
        {QStringLiteral("calculate"),
         QStringLiteral("calculate --from RRRR-MM [--to RRRR-MM] [--guardian ID] [--first-names]\n"
                        "                             przelicza opłaty miesięcy od --from do --to"),
         calculate},
    };
}
