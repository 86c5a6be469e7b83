// "fedmir-cli import-children": the built program run on a copy of a facility, as a script would.
#include "support/TestDb.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QString work(const QString &name)
{
    // Only builds the path and creates nothing, so a test can also name a file that isn't there,
    // as the nie-ma.csv row does.
    return TestDb::workDir() + QLatin1Char('/') + name;
}

QString zapisz(const QString &name, const QString &text)
{
    // An open failure isn't reported here: the path is returned either way, and the fault would
    // only show later in the program's output.
    const QString path = work(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
    return path;
}

// Two children share one guardian and one group, which is where the expected summary of 2
// children, 1 guardian and 2 admissions comes from.
const QString Dobry = QStringLiteral(
    "nazwisko;imię;pesel;grupa;od;do;opiekun nazwisko;opiekun imię;opiekun e-mail\n"
    "Kowalski;Jaś;20251412353;Motylki;01.09.2025;30.06.2026;Kowalska;Anna;a@x.pl\n"
    "Kowalska;Zosia;21230245623;Motylki;01.09.2025;30.06.2026;Kowalska;Anna;a@x.pl\n");

} // namespace

// The rows share one database, created once in initTestCase, so what one run stores is still there
// for the next.
class TestImportChildrenCli : public QObject
{
    Q_OBJECT

    QString database;
    QString commonData;

    TestProgram::Run cli(const QStringList &args)
    {
        // Starts from the caller's environment, then drops any password set there and points the
        // common data at the test's own directory, so the machine's settings for these two don't
        // decide the result.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FEDMIR_PASSWORD"));
        env.insert(QStringLiteral("FEDMIR_COMMON_DATA"), commonData);
        return TestProgram::run(
            TestProgram::cliPath(),
            QStringList{QStringLiteral("--database"), database, QStringLiteral("import-children")} + args,
            env);
    }

    int dzieci() const
    {
        // Reads the database file from the test's side, not through the program's own report, so a
        // summary that claims more than was stored is caught.
        return TestDb::committedRows(database, QStringLiteral("SELECT COUNT(*) FROM DZIECI"))
            .value(0)
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        commonData = work(QStringLiteral("common"));
        QDir().mkpath(commonData);
        database = TestDb::freshCopy(QStringLiteral("importcli"));
        // The CSV refers to its group by the name Motylki, so that group has to exist before the
        // first import.
        TestDb::execOnFile(
            database,
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (101, 'Motylki', 0)"));
    }

    // Wrong usage and bad files end with their exit code and message, storing nothing; a dry run
    // prints the summary and stores nothing; a real run stores the file.
    void uruchomienie_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("wyjscie"); // in the standard output, or the error output for 1 and 2
        // The total in the table after the run, not the number added: the repeated import adds 0
        // and still expects 2.
        QTest::addColumn<int>("dzieci");

        const QString dobry = zapisz(QStringLiteral("dobry.csv"), Dobry);
        QString zly = Dobry;
        zly.replace(QStringLiteral("Motylki;01.09.2025;30.06.2026;Kowalska;Anna"),
                    QStringLiteral("Motylki;31.06.2025;30.06.2026;Kowalska;Anna"));
        zly = zapisz(QStringLiteral("zly.csv"), zly);

        QTest::newRow("bez pliku") << QStringList() << 2 << QStringLiteral("Użycie:") << 0;
        QTest::newRow("nieznana opcja") << QStringList{dobry, QStringLiteral("--force")} << 2
                                        << QStringLiteral("Nieprawidłowy argument: --force") << 0;
        QTest::newRow("brak pliku") << QStringList{work(QStringLiteral("nie-ma.csv"))} << 1
                                    << QStringLiteral("Nie można otworzyć pliku") << 0;
        QTest::newRow("zła data w wierszu 2")
            << QStringList{zly} << 1 << QStringLiteral("Wiersz 2, kolumna „od”") << 0;
        QTest::newRow("próba") << QStringList{dobry, QStringLiteral("--dry-run")} << 0
                               << QStringLiteral(
                                      "Próba: nic nie zapisano. Import dodałby:\nDodane dzieci: 2\n"
                                      "Dodani opiekunowie: 1\nDodane przyjęcia do grup: 2")
                               << 0;
        // From here the order of rows matters: this is the first one to store anything, and the
        // next relies on its two children being present. Run alone, the last row would add them
        // itself and fail.
        QTest::newRow("zapis") << QStringList{dobry} << 0
                               << QStringLiteral("Dodane dzieci: 2\nDodani opiekunowie: 1") << 2;
        QTest::newRow("ten sam plik drugi raz")
            << QStringList{dobry} << 0
            << QStringLiteral("Dodane dzieci: 0\nDodani opiekunowie: 0\nDodane przyjęcia do grup: 0\n"
                              "Wiersze już obecne w kartotece: 2")
            << 2;
    }
    void uruchomienie()
    {
        QFETCH(QStringList, args);
        QFETCH(int, kod);
        QFETCH(QString, wyjscie);
        QFETCH(int, dzieci);

        const TestProgram::Run r = cli(args);
        QVERIFY2(r.exitCode == kod, qPrintable(r.out + r.err));
        // Success is checked on standard output and failure on error output, so a message sent to
        // the wrong stream fails the row.
        const QString tekst = kod == 0 ? r.out : r.err;
        QVERIFY2(tekst.contains(wyjscie), qPrintable(tekst));
        // The fetched local hides the method of the same name, hence this->.
        QCOMPARE(this->dzieci(), dzieci);
    }
};

FEDMIR_TEST_APPLESS_MAIN(TestImportChildrenCli)
#include "test_import_children_cli.moc"
