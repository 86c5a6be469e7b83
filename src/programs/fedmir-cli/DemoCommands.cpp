/*
 * Fills an empty facility with sample data and imports children from a CSV file. Both commands
 * check their arguments before they open a session, so a mistyped call never reaches the database,
 * then do their writing in one transaction that is committed at the end. demo-data collects its
 * options in DemoOptions and reports progress through a callback; import-children also logs an
 * operator in, and can roll its work back for a trial run. Expected errors are caught in the
 * command, printed and turned into a failure code.
 */
#include "CliApplication.h"

#include "CliSession.h"
#include "attendance/calendar/Kalendarz.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "finance/demo/DemoData.h"
#include "records/import/ChildrenImport.h"

#include <QFile>

#include <limits>

namespace {

const char *const Uzycie =
    "Użycie: fedmir-cli [--database BAZA] demo-data [--children N] [--seed N] [--date RRRR-MM-DD] "
    "[--months N] [--if-empty]\n"
    "  --children N       liczba dzieci (domyślnie 60)\n"
    "  --seed N           ziarno losowania; to samo ziarno i ta sama data dają te same dane (domyślnie 1)\n"
    "  --date RRRR-MM-DD  dzień, na który powstają dane; dziennik kończy się dzień wcześniej\n"
    "                     (domyślnie dziś)\n"
    "  --months N         liczba miesięcy dziennika obecności, 1-12, z miesiącem tego dnia (domyślnie 3)\n"
    "  --if-empty         placówka z danymi nie jest błędem: nic nie zmienia i kończy z powodzeniem\n";

// A whole number in [min, max] from an option's value.
bool liczba(const QString &tekst, qint64 min, qint64 max, qint64 &wynik)
{
    // The range test counts only together with ok, as a failed conversion yields 0, which may lie
    // inside the range: "abc" for --seed is refused although 0 is allowed. wynik is overwritten
    // even when the result is false.
    bool ok = false;
    wynik = tekst.toLongLong(&ok);
    return ok && wynik >= min && wynik <= max;
}

int demoData(CliApplication::Context &ctx)
{
    DemoOptions opcje;
    bool jesliPusta = false;
    const QStringList &a = ctx.args;
    for (int i = 0; i < a.size(); ++i) {
        const QString &opcja = a[i];
        // The one option without a value, so it is taken before the check that a value follows; as
        // the last argument it is valid.
        if (opcja == QLatin1String("--if-empty")) {
            jesliPusta = true;
            continue;
        }
        if (i + 1 >= a.size()) {
            *ctx.err << Uzycie;
            return CliApplication::Usage;
        }
        const QString wartosc = a[++i];
        qint64 n = 0;
        // Each branch tests the name and the value together. A known option with a bad value, such
        // as --months 13, therefore falls through to the last branch and gets the same message as
        // an unknown option.
        if (opcja == QLatin1String("--children") && liczba(wartosc, 1, 100000, n)) {
            opcje.liczbaDzieci = int(n);
        } else if (opcja == QLatin1String("--seed")
                   && liczba(wartosc, 0, std::numeric_limits<qint64>::max(), n)) {
            opcje.ziarno = quint64(n);
        } else if (opcja == QLatin1String("--months") && liczba(wartosc, 1, 12, n)) {
            opcje.miesiaceDziennika = int(n);
        } else if (opcja == QLatin1String("--date")
                   && QDate::fromString(wartosc, QStringLiteral("yyyy-MM-dd")).isValid()) {
            opcje.dzien = QDate::fromString(wartosc, QStringLiteral("yyyy-MM-dd"));
        } else {
            *ctx.err << "Nieprawidłowa opcja lub wartość: " << opcja << " " << wartosc << "\n" << Uzycie;
            return CliApplication::Usage;
        }
    }

    CliSession session(ctx);
    if (!session.openForWork())
        return CliApplication::Failure;
    // The facility's own working week decides the journal days.
    opcje.tydzien = WorkingWeek::wczytaj(Configuration());

    QTextStream &out = *ctx.out;
    try {
        fdb::Transaction tr(session.dm().DB());
        tr.start();
        // The check runs in the transaction that would do the writing. Without --if-empty it is
        // skipped and wypelnijDanymiDemo is called at once.
        if (jesliPusta && !placowkaPusta(tr)) {
            tr.rollback();
            out << "Placówka ma już kartotekę dzieci; nie dopisano danych demonstracyjnych.\n";
            return CliApplication::Success;
        }
        QString ostatni;
        // -1 means that no percentage of the current step has been seen.
        int ostatniProcent = -1;
        const DemoResult w = wypelnijDanymiDemo(
            tr, opcje, [&](const QString &krok, int zrobione, int wszystkie) {
                const int procent = wszystkie > 0 ? zrobione * 100 / wszystkie : -1;
                if (krok != ostatni) {
                    ostatni = krok;
                    ostatniProcent = -1;
                    out << krok << "\n";
                } else if (procent >= 0 && procent / 25 > ostatniProcent / 25) {
                    // Printed when a new quarter is reached: after 20, 30 prints since 1 > 0, 45
                    // stays silent and 52 prints. Division drops the fraction toward zero, so -1 /
                    // 25 is 0 and values below 25 are not shown.
                    out << "  " << procent << "%\n";
                }
                // The highest value is kept, so a figure that goes back does not print a quarter
                // twice.
                if (procent >= 0)
                    ostatniProcent = std::max(ostatniProcent, procent);
                out.flush();
            });
        // The only commit: an exception from the filling skips it.
        tr.commit();
        out << "Dane demonstracyjne zapisane w placówce " << session.facility().NazwaBazyDanych << ":\n"
            << "  dzieci: " << w.dzieci << ", opiekunowie: " << w.opiekunowie
            << " (osób: " << w.osobyOpiekunow << ")\n"
            << "  grupy: " << w.grupy << ", wychowawcy: " << w.wychowawcy << ", sale: " << w.sale << "\n"
            << "  typy opłat: " << w.typyOplat << ", opłaty dzieci: " << w.oplatyDzieci << "\n"
            << "  zajęcia dodatkowe: " << w.zajecia << ", zapisy: " << w.zapisyNaZajecia
            << ", odwołane terminy: " << w.okienka << "\n"
            << "  dni wolne: " << w.dniWolne << ", wpisy w dzienniku: " << w.wpisyDziennika
            << " (nieobecności: " << w.nieobecnosci << ")\n"
            << "  zaliczki: " << w.zaliczki << "\n"
            << "  wpłaty: " << w.wplaty << ", zwroty środków: " << w.zwroty
            << ", zwroty zaliczek: " << w.zwrotyZaliczek << "\n";
        return CliApplication::Success;
    } catch (const DemoDataError &e) {
        *ctx.err << e.message() << "\n";
    } catch (const fdb::DbError &e) {
        *ctx.err << "Nie zapisano danych demonstracyjnych: " << e.message() << "\n";
    }
    return CliApplication::Failure;
}

const char *const UzycieImportu =
    "Użycie: fedmir-cli [--database BAZA] import-children PLIK [--dry-run]\n"
    "  PLIK       plik CSV z dziećmi i opiekunami (UTF-8 lub Windows-1250, separator ; lub ,)\n"
    "  --dry-run  sprawdza plik i podaje, co zostałoby dodane, niczego nie zapisując\n";

int importChildrenCommand(CliApplication::Context &ctx)
{
    QString sciezka;
    bool proba = false;
    for (const QString &a : ctx.args) {
        if (a == QLatin1String("--dry-run")) {
            proba = true;
        } else if (sciezka.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            // The first argument without leading dashes is the file; a second one fails the
            // isEmpty test and is refused.
            sciezka = a;
        } else {
            *ctx.err << "Nieprawidłowy argument: " << a << "\n" << UzycieImportu;
            return CliApplication::Usage;
        }
    }
    if (sciezka.isEmpty()) {
        *ctx.err << UzycieImportu;
        return CliApplication::Usage;
    }
    QFile plik(sciezka);
    // The file is read whole before the session opens, so an unreadable one ends the command
    // before openForWork can create or update a database.
    if (!plik.open(QIODevice::ReadOnly)) {
        *ctx.err << "Nie można otworzyć pliku " << sciezka << ": " << plik.errorString() << "\n";
        return CliApplication::Failure;
    }
    const QByteArray dane = plik.readAll();

    CliSession session(ctx);
    // The order matters: logging in needs the open facility, and facilitySession() below exists
    // only after a successful login.
    if (!session.openForWork() || !session.loginWithRight(TRights::ur_KartotekaDzieci_Dodawanie))
        return CliApplication::Failure;
    try {
        const ChildrenImportFile odczytany = readChildrenImportFile(dane);
        fdb::Transaction tr(session.dm().DB());
        tr.start();
        const ChildrenImportSummary s = importChildren(tr, odczytany, session.facilitySession().workingWeek(),
                                                       RokSzkolny::zUstawien(Configuration()));
        // importChildren is not told about the trial, so --dry-run does the same work and meets
        // the same errors from it as a real import; only the end of the transaction differs.
        if (proba)
            tr.rollback();
        else
            tr.commit();
        for (const QString &wiersz : childrenImportSummaryText(s, proba))
            *ctx.out << wiersz << "\n";
        return CliApplication::Success;
    } catch (const RecordError &e) {
        *ctx.err << "Nie zaimportowano pliku " << sciezka << ". " << e.message() << "\n";
    } catch (const fdb::DbError &e) {
        *ctx.err << "Nie zaimportowano pliku " << sciezka << ": " << e.message() << "\n";
    }
    return CliApplication::Failure;
}

} // namespace

QList<CliApplication::Command> demoCommands()
{
    return {
        {QStringLiteral("demo-data"),
         QStringLiteral("demo-data [--children N] [--seed N] [--date RRRR-MM-DD] [--months N] [--if-empty]\n"
                        "                             wypełnia pustą placówkę przykładowymi danymi"),
         demoData},
        {QStringLiteral("import-children"),
         QStringLiteral(
             "import-children PLIK [--dry-run]\n"
             "                             dopisuje dzieci, opiekunów i przyjęcia do grup z pliku CSV"),
         importChildrenCommand},
    };
}
