// "fedmir-cli report": the built program run on a copy of a facility, as a script would.
#include "PdfTextSupport.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/users/TUzytkownik.h"
#include "support/TestDb.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

using TestProgram::Run;

QString work(const QString &name)
{
    return TestDb::workDir() + QLatin1Char('/') + name;
}

// A file that is missing or can't be opened gives a null string, not a failure. A test that goes
// on to check that some text is absent therefore needs a check beside it that other text is
// present.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The tests share one facility database, filled once in initTestCase(), and start the program as a
// separate process through cli(). What they can judge is therefore its exit code, its two output
// streams and the files it leaves. The expected rows and counts in the tests all come from the
// activity rows inserted there, so a change to that data has to be carried through them.
class TestCliReport : public QObject
{
    Q_OBJECT

    QString database;
    // Handed to the program as FEDMIR_COMMON_DATA. Templates of the user's own are looked up below
    // it, in Raporty/Aktywność, where ownTemplateFromTheReportsFolder() puts one.
    QString commonData;

    // An empty db stands for the prepared copy; missingFacilityIsNotCreated() passes another path.
    // The --database option goes in front of args, so args may begin with further options before
    // the word "report", as the "no right" row does with --operator.
    Run cli(const QStringList &args, const QString &db = {})
    {
        // This is a copy of the test's own environment, so the removals below affect the started
        // program and not the test process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program must find a platform for its pages by itself.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A password set in the shell that runs the tests would otherwise reach the program and
        // make the result depend on the machine.
        env.remove(QStringLiteral("FEDMIR_PASSWORD"));
        env.insert(QStringLiteral("FEDMIR_COMMON_DATA"), commonData);
        return TestProgram::run(
            TestProgram::cliPath(),
            QStringList{QStringLiteral("--database"), db.isEmpty() ? database : db} + args, env);
    }

    // The dates are passed on as plain strings without a check, which lets refused_data() build
    // command lines with impossible or badly written days.
    static QStringList activity(const QString &from, const QString &to)
    {
        return {QStringLiteral("report"), QStringLiteral("activity"),
                QStringLiteral("--from"), from,
                QStringLiteral("--to"),   to};
    }

private Q_SLOTS:
    // The data is inserted in one transaction, committed, and the connection closed before a test
    // starts the program, which opens the same database file from another process.
    void initTestCase()
    {
        commonData = work(QStringLiteral("common"));
        QDir().mkpath(commonData);
        database = TestDb::freshCopy(QStringLiteral("cli"));
        fdb::Database db;
        TestDb::open(db, database);
        fdb::Transaction tr(db);
        tr.start();
        // The operator begins with all 144 flags set and loses one, so a refusal can be put down
        // to the missing report right and not to some other right.
        TUzytkownik withoutRight;
        withoutRight.setRights(QString(144, QLatin1Char('1')));
        withoutRight.RemoveRight(TRights::ur_Raporty_AktywnoscOperatorow);
        // The old activity is deleted first, so the counts rest on the five rows below. For the
        // period 4 to 6 March they sit on its edges: 3 March 23:59:59 and 7 March 00:00:00 fall
        // one second outside, while 4 March 00:00:00 and 6 March 23:59:59 are just inside. With
        // the row of 5 March that leaves three. Operator 3 is marked USUNIETY but has activity, to
        // show that such rows are still reported under the name.
        const QString rows[] = {
            QStringLiteral("UPDATE DANEPRZEDSZKOLA SET NAZWA_AD = 'Żłobek Miejski „Bajka”'"),
            QStringLiteral("DELETE FROM AKTYWNOSC"),
            QStringLiteral(
                "INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, USUNIETY) VALUES (2, 'Nowak Anna', 0)"),
            QStringLiteral("INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, USUNIETY) VALUES (3, "
                           "'Zieliński Piotr', 1)"),
            QStringLiteral("INSERT INTO AKTYWNOSC (RODZAJ, UZYTKOWNIK, CZAS, OPIS) VALUES "
                           "(1, 2, '2025-03-03 23:59:59', 'przed okresem')"),
            QStringLiteral("INSERT INTO AKTYWNOSC (RODZAJ, UZYTKOWNIK, CZAS, OPIS) VALUES "
                           "(1, 2, '2025-03-04 00:00:00', 'pierwsza chwila')"),
            QStringLiteral("INSERT INTO AKTYWNOSC (RODZAJ, UZYTKOWNIK, CZAS, OPIS) VALUES "
                           "(15, 3, '2025-03-05 10:15:00', 'przeliczenie usuniętego')"),
            QStringLiteral("INSERT INTO AKTYWNOSC (RODZAJ, UZYTKOWNIK, CZAS, OPIS) VALUES "
                           "(5, 2, '2025-03-06 23:59:59', 'ostatnia chwila')"),
            QStringLiteral("INSERT INTO AKTYWNOSC (RODZAJ, UZYTKOWNIK, CZAS, OPIS) VALUES "
                           "(1, 2, '2025-03-07 00:00:00', 'po okresie')"),
        };
        for (const QString &sql : rows)
            TestDb::exec(tr, sql);
        // Kept out of the list above because the rights string goes in as a bound parameter. The
        // name is the one the "no right" row gives to --operator, so the two must stay the same.
        TestDb::exec(
            tr,
            QStringLiteral("INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, HASLO, PRAWA, USUNIETY) "
                           "VALUES (4, 'Bez Raportów', '', :PRAWA, 0)"),
            {{QStringLiteral("PRAWA"), withoutRight.Rights()}});
        // Without the commit the started program, being another connection, would not see these
        // rows.
        tr.commit();
        db.close();
    }

    // The same period is written twice, with the format taken from the file suffix: first the full
    // PDF page with its title, count and page number, then a CSV narrowed to one operator.
    void pdfAndCsv()
    {
        const QString pdf = work(QStringLiteral("aktywnosc.pdf"));
        Run r = cli(activity(QStringLiteral("2025-03-04"), QStringLiteral("2025-03-06"))
                    << QStringLiteral("--out") << pdf);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The page count in this message has to agree with the "Strona 1 z 1" footer checked
        // below.
        QVERIFY2(r.out.contains(QStringLiteral("Zapisano raport (PDF, stron: 1): ") + pdf),
                 qPrintable(r.out));
        const QString text = PdfTextSupport::simplifiedText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Aktywność od dnia 04.03.2025 do dnia 06.03.2025")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Żłobek Miejski „Bajka”")));
        // A printed row joins time, operator, kind and description. The time is cut to minutes, so
        // 00:00:00 appears as 00:00, and kind 1 appears by its name.
        QVERIFY(text.contains(
            QStringLiteral("04.03.2025 00:00 Nowak Anna Zalogowanie do programu pierwsza chwila")));
        QVERIFY(text.contains(QStringLiteral(
            "05.03.2025 10:15 Zieliński Piotr Przeliczenie miesiąca przeliczenie usuniętego")));
        QVERIFY(text.contains(QStringLiteral("ostatnia chwila")));
        // These two descriptions belong to the rows one second before and one second after the
        // period. Together with the count of 3 they show that both end days are included in full
        // and nothing beyond them.
        QVERIFY(!text.contains(QStringLiteral("przed okresem")));
        QVERIFY(!text.contains(QStringLiteral("po okresie")));
        QVERIFY(text.contains(QStringLiteral("Liczba czynności: 3")));
        QVERIFY(text.contains(QStringLiteral("Strona 1 z 1")));

        // The format from the suffix; one operator, removed later.
        const QString csv = work(QStringLiteral("aktywnosc.csv"));
        // Of the three rows in the period one belongs to operator 3, so the CSV has the header and
        // a single line. The byte order mark and carriage returns are stripped before the
        // comparison, which makes it independent of the line ending used.
        r = cli(activity(QStringLiteral("2025-03-04"), QStringLiteral("2025-03-06"))
                << QStringLiteral("--operator-id") << QStringLiteral("3") << QStringLiteral("--out") << csv);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The spreadsheet formats carry the rows only.
        QCOMPARE(
            readText(csv)
                .remove(QChar(0xFEFF))
                .remove(QLatin1Char('\r'))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("Czas;Operator;Rodzaj czynności;Opis"),
                         QStringLiteral("05.03.2025 10:15;Zieliński Piotr;Przeliczenie miesiąca;przeliczenie "
                                        "usuniętego")}));
    }

    // The options go between the period and --out. The test body picks its checks from the file
    // suffix and from the options present, so a new row gets content checks only if it matches one
    // of those conditions.
    void formatsAndFilters_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("written"); // the file the export leaves
        // The next row shows that an unknown suffix alone gives a PDF, so HTML in a .dat file can
        // come only from --format.
        QTest::newRow("format beats suffix")
            << QStringList{QStringLiteral("--format"), QStringLiteral("html")} << QStringLiteral("raport.dat")
            << QStringLiteral("raport.dat");
        QTest::newRow("unknown suffix: pdf")
            << QStringList() << QStringLiteral("raport.wynik") << QStringLiteral("raport.wynik");
        QTest::newRow("text") << QStringList() << QStringLiteral("raport.txt")
                              << QStringLiteral("raport.txt");
        QTest::newRow("image, one page")
            << QStringList() << QStringLiteral("raport.png") << QStringLiteral("raport.png");
        // The option is repeated to ask for two kinds at once. Of the three rows in the period the
        // one of kind 1 drops out and those of kinds 15 and 5 stay.
        QTest::newRow("kinds") << QStringList{QStringLiteral("--kind"),   QStringLiteral("15"),
                                              QStringLiteral("--kind"),   QStringLiteral("5"),
                                              QStringLiteral("--format"), QStringLiteral("txt")}
                               << QStringLiteral("rodzaje.txt") << QStringLiteral("rodzaje.txt");
        QTest::newRow("operator removed later")
            << QStringList{QStringLiteral("--operator-id"), QStringLiteral("3")}
            << QStringLiteral("operator.txt") << QStringLiteral("operator.txt");
    }

    void formatsAndFilters()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QString, written);
        const Run r = cli(activity(QStringLiteral("2025-03-04"), QStringLiteral("2025-03-06")) + options
                          << QStringLiteral("--out") << work(file));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(work(written)).size() > 0);
        // Eight bytes are enough for the signatures compared below. The QFile is local to the
        // lambda, so it is closed again before the file is read a second time.
        const QByteArray head = [&] {
            QFile f(work(written));
            return f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
        }();
        // In "\x89PNG" the escape ends after 89 because P is not a hexadecimal digit. A letter
        // from A to F in that place would be taken into the number.
        if (file.endsWith(QLatin1String(".png")))
            QVERIFY(head.startsWith("\x89PNG"));
        else if (file.endsWith(QLatin1String(".wynik")))
            QVERIFY(head.startsWith("%PDF"));
        else if (options.contains(QStringLiteral("html")))
            QVERIFY2(readText(work(written)).contains(QStringLiteral("<html"), Qt::CaseInsensitive),
                     head.constData());
        // Binary formats pass through here too, but their text is not looked at, since the PNG and
        // PDF rows carry no filter options. simplified() turns runs of spaces and line breaks into
        // single spaces, so column padding in the text output doesn't matter.
        const QString text = readText(work(written)).simplified();
        if (options.contains(QStringLiteral("--kind"))) {
            // The title names the kinds in the order the options gave them, 15 before 5.
            QVERIFY2(text.contains(QStringLiteral(
                         "Aktywność od dnia 04.03.2025 do dnia 06.03.2025, tylko czynności: "
                         "Przeliczenie miesiąca, Dodanie wpłaty lub zwrotu środków opiekunowi")),
                     qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("przeliczenie usuniętego")));
            QVERIFY(text.contains(QStringLiteral("ostatnia chwila")));
            QVERIFY(!text.contains(QStringLiteral("pierwsza chwila")));
            QVERIFY(text.contains(QStringLiteral("Liczba czynności: 2")));
        }
        if (options.contains(QStringLiteral("--operator-id"))) {
            QVERIFY2(text.contains(
                         QStringLiteral("Aktywność od dnia 04.03.2025 do dnia 06.03.2025, tylko operator "
                                        "Zieliński Piotr")),
                     qPrintable(text));
            QVERIFY(text.contains(
                QStringLiteral("05.03.2025 10:15 Zieliński Piotr Przeliczenie miesiąca przeliczenie "
                               "usuniętego")));
            // The other two rows in the period are hers, so her name would show that the filter
            // had let something through.
            QVERIFY(!text.contains(QStringLiteral("Nowak Anna")));
            QVERIFY(text.contains(QStringLiteral("Liczba czynności: 1")));
        }
    }

    // The template is asked for by its bare name; the program adds the folder and the .fmr suffix
    // itself. The file stays there for the tests that follow, so its name must differ from the
    // "Brak" that refused_data() expects not to be found.
    void ownTemplateFromTheReportsFolder()
    {
        const QString folder = commonData + QStringLiteral("/Raporty/Aktywność/");
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("Krótki.fmr"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The template has a single data band and no title or footer, so the output can be
        // compared whole and not just searched.
        f.write(
            "<report version=\"1\"><band type=\"data\" dataset=\"Czynności\" height=\"5\">"
            "<text x=\"0\" y=\"0\" width=\"150\" height=\"5\">Wpis: [Czynności.OPIS]</text></band></report>");
        // Closing flushes the buffered text to disk. The program started below could otherwise
        // read an empty or partial template.
        f.close();
        const QString out = work(QStringLiteral("krotki.txt"));
        // The same day at both ends is a valid period covering that whole day: the row at 23:59:59
        // on 6 March is found, and the one at midnight on 7 March is not.
        const Run r = cli(activity(QStringLiteral("2025-03-06"), QStringLiteral("2025-03-06"))
                          << QStringLiteral("--template") << QStringLiteral("Krótki")
                          << QStringLiteral("--out") << out);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(readText(out).simplified(), QStringLiteral("Wpis: ostatnia chwila"));
    }

    // Exit code 2 goes with a command line that is wrong in itself, and 1 with a request that is
    // well formed but can't be carried out. For --operator-id, "pierwszy" is not a number and
    // gives 2, while 99 is a number without an operator and gives 1.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // refused() deletes this file before a run and checks afterwards that it is absent, so its
        // name has to be the same in both places.
        const QStringList out{QStringLiteral("--out"), work(QStringLiteral("odmowa.pdf"))};
        const QString d1 = QStringLiteral("2025-03-04"), d2 = QStringLiteral("2025-03-06");
        // The dates are given as RRRR-MM-DD but quoted in the message as day, month and year.
        QTest::newRow("to before from")
            << activity(d2, d1) + out << 2
            << QStringLiteral("Data \"do dnia\" (04.03.2025) jest wcześniejsza niż data "
                              "\"Od dnia\" (06.03.2025).");
        // The form is right but February has no 30th, so the date has to be checked against the
        // calendar and not just by its pattern.
        QTest::newRow("no such day") << activity(QStringLiteral("2025-02-30"), d2)
                + out << 2 << QStringLiteral("Nieprawidłowa data --from 2025-02-30 (oczekiwano RRRR-MM-DD).");
        QTest::newRow("Polish date form") << activity(d1, QStringLiteral("06.03.2025")) + out << 2
                                          << QStringLiteral("Nieprawidłowa data --to 06.03.2025");
        QTest::newRow("no period") << QStringList{QStringLiteral("report"), QStringLiteral("activity")} + out
                                   << 2 << QStringLiteral("Podaj okres raportu");
        QTest::newRow("unknown format")
            << activity(d1, d2) + out + QStringList{QStringLiteral("--format"), QStringLiteral("docx")} << 2
            << QStringLiteral("Nieznany format raportu: docx");
        QTest::newRow("no output") << activity(d1, d2) << 2 << QStringLiteral("Podaj plik wynikowy raportu");
        QTest::newRow("unknown option")
            << activity(d1, d2) + out + QStringList{QStringLiteral("--grupa"), QStringLiteral("1")} << 2
            << QStringLiteral("Nieznana opcja raportu activity: --grupa");
        // activity() has already put --from in. The repeated value is the same as the first, and
        // the option is still refused.
        QTest::newRow("option twice") << activity(d1, d2) + out + QStringList{QStringLiteral("--from"), d1}
                                      << 2 << QStringLiteral("Opcję --from można podać tylko raz.");
        QTest::newRow("bad operator key")
            << activity(d1, d2) + out
                + QStringList{QStringLiteral("--operator-id"), QStringLiteral("pierwszy")}
            << 2 << QStringLiteral("Nieprawidłowy identyfikator operatora: pierwszy.");
        QTest::newRow("unknown report") << QStringList{QStringLiteral("report"), QStringLiteral("obecnosci")}
                + out << 2 << QStringLiteral("Nieznany raport: obecnosci");
        QTest::newRow("unknown operator")
            << activity(d1, d2) + out + QStringList{QStringLiteral("--operator-id"), QStringLiteral("99")}
            << 1 << QStringLiteral("Nie ma operatora o identyfikatorze 99.");
        QTest::newRow("unknown kind")
            << activity(d1, d2) + out + QStringList{QStringLiteral("--kind"), QStringLiteral("8")} << 1
            << QStringLiteral("Nie ma rodzaju czynności o identyfikatorze 8.");
        QTest::newRow("missing template")
            << activity(d1, d2) + out + QStringList{QStringLiteral("--template"), QStringLiteral("Brak")} << 1
            << QStringLiteral("Nie znaleziono szablonu wydruku \"Brak\"");
        // A name that climbs out of the templates folder is refused as a name, with a different
        // message from that of a template which is merely not found.
        QTest::newRow("template path")
            << activity(d1, d2) + out + QStringList{QStringLiteral("--template"), QStringLiteral("../../x")}
            << 1 << QStringLiteral("Nieprawidłowa nazwa szablonu wydruku \"../../x\"");
        // Uses the operator set up in initTestCase() with all flags but this one. The expected
        // text comes from the same function as the program's rights messages, so a change of
        // wording needs no change here.
        QTest::newRow("no right") << QStringList{QStringLiteral("--operator"), QStringLiteral("Bez Raportów")}
                + activity(d1, d2)
                + out << 1 << TUzytkownik::noRightMessage(TRights::ur_Raporty_AktywnoscOperatorow);
        // The folder "brak" is never made, so the file can't be created. No wording is expected
        // for this row; the check that the error output isn't empty is what counts.
        QTest::newRow("unwritable output")
            << activity(d1, d2) + QStringList{QStringLiteral("--out"), work(QStringLiteral("brak/x.pdf"))}
            << 1 << QString();
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // A file left by an earlier row would make the last check fail for the wrong reason.
        QFile::remove(work(QStringLiteral("odmowa.pdf")));
        const Run r = cli(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFileInfo::exists(work(QStringLiteral("odmowa.pdf"))));
    }

    // A mistyped database path must end in an error and must not leave a new, empty facility
    // behind. The path goes to cli() as its second argument, in place of the prepared copy.
    void missingFacilityIsNotCreated()
    {
        const QString absent = work(QStringLiteral("nie-ma.fdb"));
        const Run r = cli(activity(QStringLiteral("2025-03-04"), QStringLiteral("2025-03-06"))
                              << QStringLiteral("--out") << work(QStringLiteral("brak.pdf")),
                          absent);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFileInfo::exists(absent));
        QVERIFY(!QFileInfo::exists(work(QStringLiteral("brak.pdf"))));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the file
// generated by moc has to be included after it.
FEDMIR_TEST_MAIN(TestCliReport)
#include "test_cli_report.moc"
