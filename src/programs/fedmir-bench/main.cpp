// fedmir-bench: builds a generated facility of N children in a fresh database, calculates one
// month for all guardians and compares the time with a floor measured on the same database.
// Given several sizes, it measures each in a database of its own, smallest first, and ends with
// how much the ratio grew from the smallest facility to the largest. Each size also times the
// children list: opening it and switching its filters (shown offscreen, as the office's window).
#include "PomiarListyDzieci.h"
#include "PomiarPrzeliczenia.h"

#include "attendance/calendar/Kalendarz.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/platform/FirebirdEnvironment.h"
#include "core/settings/InstallationSettings.h"
#include "core/settings/TKonfiguracja.h"
#include "core/update/DatabaseUpdater.h"
#include "core/users/TUzytkownik.h"
#include "finance/calculation/TPrzeliczenieMiesiaca.h"
#include "finance/demo/BenchSeries.h"
#include "finance/demo/DemoData.h"
#include "finance/fees/KodyOplat.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <optional>

namespace {

const char *const Uzycie =
    "Użycie: fedmir-bench [--children N[,N...]] [--seed N] [--date RRRR-MM-DD] [--keep FOLDER]\n"
    "  --children N       liczba dzieci placówki (domyślnie 300); lista, np. 300,1000,3000,\n"
    "                     mierzy każdą wielkość po kolei i kończy wierszem growth\n"
    "  --seed N           ziarno danych (domyślnie 1)\n"
    "  --date RRRR-MM-DD  dzień danych; przeliczany jest miesiąc poprzedni (domyślnie 2024-03-15)\n"
    "  --keep FOLDER      baza zostaje w tym folderze (domyślnie folder tymczasowy, usuwany);\n"
    "                     przy kilku wielkościach każda w swoim pliku fedmir-bench-N.fdb\n"
    "  --commit-interval MS\n"
    "                     co ile milisekund przeliczenie zatwierdza swoją transakcję\n"
    "                     (domyślnie 1000; 0: po każdym opiekunie)\n";

struct Opcje
{
    QList<int> dzieci{300};
    quint64 ziarno = 1;
    QDate dzien{2024, 3, 15};
    QString folder;
    int odstepMs = TPrzeliczenieMiesiaca::DomyslnyOdstepZatwierdzaniaMs;
};

bool czytajOpcje(const QStringList &a, Opcje &o)
{
    for (int i = 0; i < a.size(); i += 2) {
        if (i + 1 >= a.size())
            return false;
        const QString &opcja = a[i];
        const QString &w = a[i + 1];
        bool ok = true;
        if (opcja == QLatin1String("--children")) {
            const std::optional<QList<int>> wielkosci = BenchSeries::parseSizes(w);
            ok = wielkosci.has_value();
            if (ok)
                o.dzieci = *wielkosci;
        } else if (opcja == QLatin1String("--seed")) {
            o.ziarno = w.toULongLong(&ok);
        } else if (opcja == QLatin1String("--date")) {
            o.dzien = QDate::fromString(w, QStringLiteral("yyyy-MM-dd"));
            ok = o.dzien.isValid();
        } else if (opcja == QLatin1String("--keep")) {
            o.folder = w;
        } else if (opcja == QLatin1String("--commit-interval")) {
            o.odstepMs = w.toInt(&ok);
            ok = ok && o.odstepMs >= 0;
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

// One size: a fresh database `plik`, the demo facility, the calculation and the floor, and the
// block of lines that reports them. Returns the program's exit code; `ratio` is set when measured.
int zmierz(const Opcje &opcje, int dzieci, const QString &plik, QTextStream &out, QTextStream &err,
           std::optional<double> &ratio)
{
    QFile::remove(plik);
    DatabaseUpdater updater;
    DatabaseUpdater::Options u;
    u.scriptPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("update/fedmir.upr"));
    u.databaseName = plik;
    u.password = InstallationSettings::current().administratorPassword();
    const int kod = updater.run(u);
    if (kod != DatabaseUpdater::Ok && kod != DatabaseUpdater::NothingToDo) {
        err << "Nie utworzono bazy danych: " << updater.errorText() << "\n";
        return 1;
    }

    try {
        fdb::Database db;
        fdb::ConnectParams p;
        p.database = plik;
        p.password = u.password;
        db.open(p);

        // The facility is opened here without the data module, so the settings give the default
        // working week; the demo data and the calculation both use it.
        const WorkingWeek tydzien = WorkingWeek::wczytaj(Configuration());
        DemoOptions demo;
        demo.tydzien = tydzien;
        demo.liczbaDzieci = dzieci;
        demo.ziarno = opcje.ziarno;
        demo.dzien = opcje.dzien;
        DemoResult dane;
        {
            fdb::Transaction tr(db);
            tr.start();
            dane = wypelnijDanymiDemo(tr, demo);
            tr.commit();
        }
        const CalculationMonth miesiac = CalculationMonth::zDaty(opcje.dzien).poprzedni();

        const PomiarPrzeliczenia::Wynik w = PomiarPrzeliczenia::przeliczenie(db, miesiac, tydzien,
                                                                             opcje.odstepMs);
        if (w.bledy > 0)
            err << "Przeliczenie zgłosiło błędy u " << w.bledy << " opiekunów.\n";
        const double podloga = PomiarPrzeliczenia::podloga(db, miesiac, w.pozycje);
        ratio = podloga > 0 ? w.sekundy / podloga : 0;
        // An operator holding every right, as the facility's main operator does.
        TUzytkownik operatorGlowny;
        FacilitySession sesja(db, Configuration(), operatorGlowny, tydzien);
        const QList<PomiarListyDzieci::Krok> lista = PomiarListyDzieci::zmierz(sesja, opcje.dzien);

        out << "miesiąc " << miesiac.nazwa() << "\n"
            << "dzieci " << dane.dzieci << "\n"
            << "opiekunowie " << dane.opiekunowie << "\n"
            << "pozycje księgi zapisane " << w.pozycje << "\n"
            << "przeliczenie [s] " << QString::number(w.sekundy, 'f', 3) << "\n"
            << "podłoga [s] " << QString::number(podloga, 'f', 3) << "\n";
        for (const PomiarListyDzieci::Krok &k : lista)
            out << "lista dzieci: " << k.nazwa << " [s] " << QString::number(k.sekundy, 'f', 3) << " (wierszy "
                << k.wiersze << ")\n";
        out
            << "ratio " << QString::number(*ratio, 'f', 2) << "\n";
        out.flush();
        db.close();
        return w.bledy > 0 ? 1 : 0;
    } catch (const fdb::DbError &e) {
        err << e.message() << "\n";
    } catch (const DemoDataError &e) {
        err << e.message() << "\n";
    } catch (const NieznanyKodError &e) {
        err << e.message() << "\n";
    }
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The children list is measured as a window; without a display it is drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Opcje opcje;
    if (!czytajOpcje(app.arguments().mid(1), opcje)) {
        err << Uzycie;
        return 2;
    }
    prepareFirebirdEnvironment();

    QTemporaryDir tymczasowy;
    const QString folder = opcje.folder.isEmpty() ? tymczasowy.path() : opcje.folder;
    QDir().mkpath(folder);
    const bool jednaWielkosc = opcje.dzieci.size() == 1;

    int wynik = 0;
    QList<double> ratios;
    for (const int dzieci : std::as_const(opcje.dzieci)) {
        // Each size in a database of its own; a kept folder holds them all.
        const QString nazwa = jednaWielkosc ? QStringLiteral("fedmir-bench.fdb")
                                            : QStringLiteral("fedmir-bench-%1.fdb").arg(dzieci);
        std::optional<double> ratio;
        const int kod = zmierz(opcje, dzieci, QDir(folder).absoluteFilePath(nazwa), out, err, ratio);
        if (!ratio)
            return kod; // not measured: no growth can be said
        if (kod != 0)
            wynik = kod;
        ratios.append(*ratio);
    }
    if (!jednaWielkosc)
        out << BenchSeries::growthLine(ratios) << "\n";
    return wynik;
}
