/*
 * Calculates the fees of a range of months and closes a month from the command line. Both commands
 * read their months through miesiac, open the facility for work, log an operator in and then take
 * the database work's operator and workstation from the facility session. calculate hands a
 * configured TPrzeliczenieMiesiaca to a PrzeliczanieZakresu, which runs it over the range, and
 * both objects report progress through callbacks. Errors go to err and end in a failure code.
 */
#include "CliApplication.h"

#include "CliSession.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/settings/SettingValue.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TRights.h"
#include "core/users/TUzytkownik.h"
#include "finance/calculation/OpisyPrzeliczenia.h"
#include "finance/calculation/PrzeliczanieZakresu.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "records/guardians/GuardianLookups.h"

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
bool miesiac(const QString &tekst, CalculationMonth &wynik)
{
    // Adding day 01 lets QDate check the month: 2024-13 becomes 2024-13-01, which is no date.
    // wynik is set only on success, so a rejected text leaves it unchanged.
    const QDate d = QDate::fromString(tekst + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || d.year() < 1990 || d.year() > 2100)
        return false;
    wynik = CalculationMonth::zDaty(d);
    return true;
}

int calculate(CliApplication::Context &ctx)
{
    CalculationMonth od, do_;
    bool jestDo = false;
    // 0 stands for all guardians; --guardian accepts only numbers above it, so the two cannot be
    // confused.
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
        // Stays false for an unknown name, a bad month or a bad ID, so one message covers them
        // all.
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
    // Without --from, od is still as constructed. This relies on a default CalculationMonth being
    // invalid.
    if (!od.isValid()) {
        *ctx.err << UzycieCalculate;
        return CliApplication::Usage;
    }
    if (!jestDo)
        do_ = od;

    CliSession session(ctx);
    if (!session.openForWork())
        return CliApplication::Failure;
    // Comes after openForWork, and must precede each use of facilitySession() below, which
    // dereferences a session that only a successful login creates.
    if (!session.loginWithRight(TRights::ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca))
        return CliApplication::Failure;
    QTextStream &out = *ctx.out;
    QTextStream &err = *ctx.err;
    try {
        fdb::Database &db = session.dm().DB();
        QString opisOpiekuna = PrzeliczanieZakresu::wszyscyOpiekunowie();
        if (idOpiekuna > 0) {
            // The lookup has its own transaction, apart from the calculation. An unknown ID, seen
            // as an empty optional, stops the command here, with nothing calculated.
            const std::optional<QString> nazwisko = fdb::inOwnTransaction(
                db, [&](fdb::Transaction &tr) { return GuardianLookups::nazwisko(tr, idOpiekuna); });
            if (!nazwisko) {
                err << "Nie ma opiekuna o identyfikatorze " << idOpiekuna << ".\n";
                return CliApplication::Failure;
            }
            opisOpiekuna = *nazwisko;
        }

        TPrzeliczenieMiesiaca przeliczenie(db, session.facilitySession().workingWeek());
        przeliczenie.setUzywajTylkoImieniaDziecka(tylkoImie);
        przeliczenie.setStanowisko(
            Workstation::current(session.facilitySession().currentOperator().UserName()));
        // Messages at item level are dropped; guardian lines are indented by two spaces under the
        // others. Flushing after each line lets a script or terminal follow a long run.
        przeliczenie.setStatusLabel([&](const QString &tekst, ProgressLevel poziom) {
            if (poziom == ProgressLevel::Pozycja)
                return;
            out << (poziom == ProgressLevel::Opiekun ? "  " : "") << tekst << "\n";
            out.flush();
        });
        PrzeliczanieZakresu zakres(db);
        zakres.setOperator(session.facilitySession().currentOperator().UserID());
        zakres.setPoczatekMiesiaca([&](const CalculationMonth &m) {
            out << "Miesiąc " << m.nazwa() << "\n";
            out.flush();
        });
        // Month comes before year at both ends of the range: --from 2023-11 --to 2024-02 gives
        // {11, 2023, 2, 2024}.
        const RangeResult w = zakres.wykonaj(przeliczenie, {od.miesiac(), od.rok(), do_.miesiac(), do_.rok()},
                                             idOpiekuna, opisOpiekuna);
        // Guardians left out because of an error do not end the run; they are collected in the
        // result and listed here afterwards.
        for (const CalculationError &b : w.razem.bledy)
            err << opisPominietegoOpiekuna(b) << "\n";
        out << OpisyPrzeliczenia::zakonczone() << "\n";
        for (const QString &wiersz : podsumowanieZakresu(w))
            out << "  " << wiersz << "\n";
        // The summary is printed in both cases, but one skipped guardian is enough for a failure
        // code, so that a script notices a partial run.
        return w.razem.bledy.isEmpty() ? CliApplication::Success : CliApplication::Failure;
    } catch (const MonthBusyError &e) {
        err << e.message() << "\n";
    } catch (const fdb::DbError &e) {
        err << e.message() << "\n";
    }
    return CliApplication::Failure;
}

const char *const UzycieCloseMonth =
    "Użycie: fedmir-cli [--database BAZA] [--operator NAZWA] close-month RRRR-MM\n";

// The main window's "Zamknij miesiąc" for scripts: offered only with the facility's setting
// "Zamykanie miesiąca", the same closing (its row, under the month's lock, and the log entry of
// kind 16). A month closed already is left as it is.
int closeMonth(CliApplication::Context &ctx)
{
    CalculationMonth m;
    if (ctx.args.size() != 1 || !miesiac(ctx.args[0], m)) {
        *ctx.err << UzycieCloseMonth;
        return CliApplication::Usage;
    }
    CliSession session(ctx);
    // login() asks for no particular right; the facility's setting below decides whether closing
    // is offered.
    if (!session.openForWork() || !session.login())
        return CliApplication::Failure;
    QTextStream &out = *ctx.out;
    QTextStream &err = *ctx.err;
    FacilitySession &placowka = session.facilitySession();
    const QString tekst = tekstMiesiaca(m.miesiac(), m.rok());
    try {
        // Tested before the setting, so a month already closed gives success even where closing is
        // turned off, and a script may repeat the command.
        if (miesiacZamkniety(placowka.database(), m.miesiac(), m.rok())) {
            out << "Miesiąc " << tekst << " jest już zamknięty.\n";
            return CliApplication::Success;
        }
        if (!zamknijMiesiacDostepne(placowka.database(), placowka.settings(), m.miesiac(), m.rok())) {
            err << "Zamykanie miesięcy jest wyłączone w ustawieniach placówki (Konfiguracja programu, "
                   "Bezpieczeństwo: „Pozwalaj zamknąć rozliczony miesiąc”). Miesiąc "
                << tekst << " nie został zamknięty.\n";
            return CliApplication::Failure;
        }
        zamknijMiesiac(placowka.database(), m.miesiac(), m.rok(), placowka.currentOperator().UserID(),
                       Workstation::current(placowka.currentOperator().UserName()));
    } catch (const MonthBusyError &e) {
        err << e.message() << "\n";
        return CliApplication::Failure;
    } catch (const fdb::DbError &e) {
        err << "Nie udało się zamknąć miesiąca " << tekst << ".\n" << e.message() << "\n";
        return CliApplication::Failure;
    } catch (const SettingReadError &e) {
        err << e.message() << "\n";
        return CliApplication::Failure;
    }
    // Each handler above returns, so this line is reached only after zamknijMiesiac has come back
    // without an exception.
    out << "Zamknięto miesiąc " << tekst << ".\n";
    return CliApplication::Success;
}

} // namespace

QList<CliApplication::Command> financeCommands()
{
    return {
        {QStringLiteral("calculate"),
         QStringLiteral("calculate --from RRRR-MM [--to RRRR-MM] [--guardian ID] [--first-names]\n"
                        "                             przelicza opłaty miesięcy od --from do --to"),
         calculate},
        {QStringLiteral("close-month"),
         QStringLiteral("close-month RRRR-MM        zamyka miesiąc rozliczeniowy, jak „Zamknij miesiąc”"),
         closeMonth},
    };
}
